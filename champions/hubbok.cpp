/*
 * Lists the one local projectile that each of Hubbok's operations creates at his own position,
 * without a separate effect row.
 */
#include "champions/hubbok.h"

namespace champions {

namespace {

using namespace ops;  // NOLINT: the row names

constexpr OperationRow kRows[] = {
    {Op::Skill, From::Skill, At::Champion, Turn::Own, Made::Locally, Arms::TowerTarget},
    {Op::Ultimate, From::Ultimate, At::Champion, Turn::Own, Made::Locally, Arms::TowerTarget},
};

}  // namespace

std::span<const OperationRow> Hubbok::Operations() const {
  return kRows;
}

}  // namespace champions

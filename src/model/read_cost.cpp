#include "model/read_cost.h"

#include "core/array.h"
#include "core/read_budget.h"
#include "model/model_object.h"

bool ChargeReadCost(const K_ModelObject* tree, ReadBudget* budget) {
    if (!tree || !budget) return budget && !budget->IsSpent();
    if (!tree->IsWorld() && !budget->TakeObject()) return false;
    const K_Array* children = tree->Children();
    for (std::int32_t i = 0; children && i < children->Count(); ++i) {
        const auto* child = static_cast<const K_ModelObject*>(children->PointerAt(i));
        if (!ChargeReadCost(child, budget)) return false;
    }
    return !budget->IsSpent();
}

// What one read of an object tree takes from a read's budget (ReadBudget, core/read_budget.h).
//
// A document may grow only as far as File > Open reads it back: a command that adds objects
// (Paste, Duplicate, a drop from the gallery, Quake Import) first charges a budget of one read
// with what the document already holds, then reads or builds its new objects against that same
// budget, and fails as a command that runs out of memory fails when the budget is passed.  So
// ChargeReadCost must take exactly what the read of the same tree takes.  Portable.
#pragma once

class K_ModelObject;
class ReadBudget;

// Charges `budget` with what reading `tree` (the object, its surfaces, features, attachments and
// every child) takes; the world root itself is not counted, as the read does not count it.
// False once the budget is passed.
bool ChargeReadCost(const K_ModelObject* tree, ReadBudget* budget);

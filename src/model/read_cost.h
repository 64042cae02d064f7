// What one read of an object tree takes from a read's budget (ReadBudget, core/read_budget.h).
//
// The measure of what a read builds: each object, the vertices, polygons and corners its shape
// makes, each surface and feature, and the attachment lists, blocks and lights it keeps, in bytes
// of memory, the shape and the surfaces and features before they are made (from the counts their
// chunks give), the kept lists and blocks once read (they are no larger than the bytes read for
// them).  A read itself is bounded by the memory it really holds, metered where memory is taken
// (core/read_meter.h); what it charges here is asked of that meter first, so that a huge shape
// stops the read before it is made.  The measure serves where the memory cannot be metered:
// before a document grows, and before a save, which reads its file back only where the measure
// comes near the bound (app/document_read_back.h).  For every form the program makes it never
// says less than File > Open's metered read of the document, nor more than a quarter above it.
//
// A document may grow only as far as File > Open reads it back: a command that adds objects
// (Paste, Duplicate, a drop from the gallery, Quake Import) first charges a budget of one read
// with what the document already holds, then reads or builds its new objects against that same
// budget, and fails as a command that runs out of memory fails when the budget is passed.  So
// ChargeReadCost takes exactly the objects and cost the read of the same tree takes, and for the
// attachment and block shares (which the read counts as chunks arrive in a compressed body) at
// least what the read takes.  Portable.
#pragma once

#include <cstdint>

class K_Array;
class K_AttachmentList;
class K_ModelObject;
class K_Stream;
class K_Surface;
class K_SurfaceFeature;
class ReadBudget;

// What a shape makes once built: its vertices, polygons, the corners its polygons name and its
// slice planes.
struct ShapeCounts {
    std::int64_t vertices = 0;
    std::int64_t polygons = 0;
    std::int64_t corners = 0;
    std::int64_t slices = 0;
    std::int64_t lists = 0;          // polygons that keep an index list of their own (a mesh's)
    std::int64_t outlinePoints = 0;  // a prism's outline
};

// The memory, in bytes, each part of a scene takes once read and built.  Measured on the
// optimised build, rounded up.
std::int64_t ObjectReadCost();
// The world's own records and what a document's read holds beside its objects (its settings,
// layers, texture table and the slack of the body it reads from).
std::int64_t WorldReadCost();
std::int64_t ShapeReadCost(const ShapeCounts& counts);
std::int64_t SurfaceReadCost();
// The feature with its outline and the lists and blocks it keeps.
std::int64_t FeatureReadCost(const K_SurfaceFeature* feature);
// The attachment lists and blocks the object, or the surface, keeps; an object's lights too.
std::int64_t KeptReadCost(const K_ModelObject* object);
std::int64_t KeptReadCost(const K_Surface* surface);

// Charges `cost` against the budget `stream` reads under; true while it holds (and always for a
// stream without a budget).
bool ChargeReadCost(K_Stream* stream, std::int64_t cost);

// Charges `budget` with what reading `tree` (the object, its surfaces, features, attachments and
// every child) takes; the world root itself is not counted as an object, as the read does not
// count it.  False once the budget is passed.
bool ChargeReadCost(const K_ModelObject* tree, ReadBudget* budget);
// The measure of a document: ChargeReadCost and what the read makes once its objects are in,
// the contacts among them and, for a world, the layers, viewpoints and tracing templates its
// document reads beside it.  Never less than what File > Open's metered read of the document
// holds, nor more than a quarter above it, for every form the program makes.
bool ChargeDocumentReadCost(const K_ModelObject* tree, ReadBudget* budget);

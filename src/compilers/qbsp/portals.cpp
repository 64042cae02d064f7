// Portals between the leafs of a tree and the portal file.
#include "compilers/qbsp/portals.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "compilers/common/bsp_file.h"
#include "compilers/common/compiler_report.h"
#include "compilers/qbsp/hull_outputs.h"
#include "compilers/qbsp/plane_table.h"
#include "compilers/qbsp/solid_bsp.h"
#include "compilers/qbsp/text_output.h"
#include "compilers/qbsp/winding.h"

// Wraps the tree's box in six portals to one solid outside node, then works from the head down:
// each node adds a portal on its own plane between its children and hands the portals it holds on
// to them, splitting those its plane crosses, until only leafs hold any. A portal sits in the
// lists of both its nodes at once, and nodes[side] and next[side] belong together, so each step
// along a list first finds the node's side. The portal file is written from the finished lists,
// which must then be freed before portals are built again on the same thread. The outside node is
// per thread because hulls may be built side by side.
thread_local CompileNode gOutsideNode;

namespace {

// The side of `portal` on which `node` lies: 0 or 1, or -1 when the portal does not name it.
std::int32_t SideOfNode(const CompilePortal* portal, const CompileNode* node) {
    if (portal->nodes[0] == node) return 0;
    if (portal->nodes[1] == node) return 1;
    return -1;
}

// Links `portal` with `node` in the place of `side` and `other` on the other side.
void LinkOnSide(CompilePortal* portal, std::int32_t side, CompileNode* node, CompileNode* other) {
    // The side is kept when a portal passes from a node to its child, so nodes[0] stays in front
    // of the portal's plane. The portal must be unlinked from both nodes first.
    if (side == 0) {
        AddPortalToNode(portal, node, other);
    } else {
        AddPortalToNode(portal, other, node);
    }
}

void MakeOuterPortals(CompileNode* head) {
    ResetOutsideNode();
    BrushPlane sides[6];
    OuterPortalPlanes(head->mins, head->maxs, sides);
    CompilePortal* portals[6] = {};
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        for (std::int32_t high = 0; high < 2; ++high) {
            const BrushPlane& plane = sides[axis * 2 + high];
            CompilePortal* portal = AllocPortal();
            std::int32_t side = 0;
            portal->planenum = FindPlane(plane, &side);
            portal->winding = BaseWindingForPlane(plane);
            // The six planes face into the box, but the table holds them in canonical form. With
            // maxs x = 128 the plane is (-1,0,0) at -128 and its entry (1,0,0) at 128, so side is
            // 1: the entry's front is x > 128, where the outside node lies.
            if (side) {
                AddPortalToNode(portal, &gOutsideNode, head);
            } else {
                AddPortalToNode(portal, head, &gOutsideNode);
            }
            portals[axis * 2 + high] = portal;
        }
    }
    // Each square starts far larger than the box; the other five planes cut it down to one face of
    // the box.
    for (std::int32_t i = 0; i < 6; ++i) {
        for (std::int32_t j = 0; j < 6; ++j) {
            if (j != i) portals[i]->winding = ClipWinding(portals[i]->winding, sides[j], true);
        }
    }
}

// The portal on the node's own plane: the plane's square cut down by the node's portals.  Null
// when nothing is left of it.
Winding* NewNodePortalWinding(CompileNode* node) {
    // The node's portals together bound its convex region, so clipping the plane's square by each
    // of them leaves just the part inside the node. This has to run while the node still holds its
    // portals.
    Winding* winding = BaseWindingForPlane(gBrushPlanes[node->planenum]);
    for (CompilePortal* p = node->portals; p && winding;) {
        std::int32_t side = SideOfNode(p, node);
        if (side < 0) {
            CompilerStop("CutNodePortals_r: mislinked portal");
            ReleaseWinding(winding);
            return nullptr;
        }
        const BrushPlane& plane = gBrushPlanes[p->planenum];
        // The clip keeps what is in front of the plane, so the plane is reversed when the node
        // lies behind it (side 1).
        winding = ClipWinding(winding, side == 0 ? plane : ReversedPlane(plane), true);
        p = p->next[side];
    }
    // A lost portal is only a warning: the children get no portal between them, and the cutting
    // goes on.
    if (!winding && !CompilerStopped())
        CompilerWarning("WARNING: CutNodePortals_r:new portal was clipped away\n");
    return winding;
}

// Hands the node's portals down to its children, splitting those that cross its plane.
void MovePortalsToChildren(CompileNode* node) {
    const BrushPlane& plane = gBrushPlanes[node->planenum];
    CompileNode* front = node->children[0];
    CompileNode* back = node->children[1];
    CompilePortal* next = nullptr;
    for (CompilePortal* p = node->portals; p && !CompilerStopped(); p = next) {
        std::int32_t side = SideOfNode(p, node);
        if (side < 0) {
            CompilerStop("CutNodePortals_r: mislinked portal");
            return;
        }
        // The next portal and the neighbour are read now, because unlinking clears both fields.
        next = p->next[side];
        CompileNode* other = p->nodes[side ^ 1];
        // Both ends are unlinked, though only this node's changes, because AddPortalToNode refuses
        // a portal that still names a node.
        if (!RemovePortalFromNode(p, p->nodes[0]) || !RemovePortalFromNode(p, p->nodes[1])) return;

        Winding* frontPart;
        Winding* backPart;
        SplitWindingByPlane(p->winding, plane, &frontPart, &backPart);
        if (!frontPart) {
            LinkOnSide(p, side, back, other);
            continue;
        }
        if (!backPart) {
            LinkOnSide(p, side, front, other);
            continue;
        }
        // The portal keeps the front part and a copy on the same plane takes the back part. Both
        // are linked to the same neighbour, which then holds two portals where it held one.
        CompilePortal* copy = AllocPortal();
        copy->planenum = p->planenum;
        copy->winding = backPart;
        // The split may hand back the portal's own winding as the front part; releasing it then
        // would leave the portal with a freed winding.
        if (frontPart != p->winding) {
            ReleaseWinding(p->winding);
            p->winding = frontPart;
        }
        LinkOnSide(p, side, front, other);
        LinkOnSide(copy, side, back, other);
    }
}

void CutNodePortals(CompileNode* head) {
    // An explicit stack keeps a deep tree from deepening the call stack.
    std::vector<CompileNode*> stack{head};
    while (!stack.empty() && !CompilerStopped()) {
        CompileNode* node = stack.back();
        stack.pop_back();
        if (IsLeaf(node)) continue;
        Winding* winding = NewNodePortalWinding(node);
        if (winding) {
            CompilePortal* portal = AllocPortal();
            portal->planenum = node->planenum;
            portal->winding = winding;
            // The new portal goes straight into the children's lists, never into the node's own,
            // so the move below does not meet it.
            AddPortalToNode(portal, node->children[0], node->children[1]);
        }
        MovePortalsToChildren(node);
        // The back child is pushed first so that the front child is cut first. The order decides
        // how the portal lists are arranged, and with them the order of lines in the portal file.
        stack.push_back(node->children[1]);
        stack.push_back(node->children[0]);
    }
}

// Drops every portal from `node`'s list; a portal is freed once neither of its nodes holds it.
void ReleaseNodePortals(CompileNode* node) {
    CompilePortal* p = node->portals;
    node->portals = nullptr;
    while (p) {
        std::int32_t side = SideOfNode(p, node);
        if (side < 0) return;  // a broken list: leave the rest rather than follow it
        CompilePortal* next = p->next[side];
        p->nodes[side] = nullptr;
        p->next[side] = nullptr;
        // The first of the two nodes to be released only clears its side; the second finds the
        // other side empty and frees the portal.
        if (!p->nodes[side ^ 1]) FreePortal(p);
        p = next;
    }
}

// ---- The portal file ---------------------------------------------------------------------------

bool IsPortalFileLeaf(const CompileNode* node) {
    return IsLeaf(node) && node->contents != kContentsSolid;
}

// Whether the portal is written, at `leaf` (its first node), to the portal file.
bool WritesPortal(const CompilePortal* portal, const CompileNode* leaf) {
    // A portal is met in the lists of both its leafs, and the test on nodes[0] lets it through
    // once. Callers pass only non-solid leafs, so equal contents also rules out portals to solid
    // leafs and to the outside node.
    return portal->winding && portal->nodes[0] == leaf &&
           portal->nodes[1]->contents == leaf->contents;
}

// A coordinate within 0.001 of a whole number is written as that number.
void WriteCoordinate(TextOutput& text, float value) {
    float snapped = SnapToWhole(value);
    // The bound keeps the cast within the range of an int; larger values are written as decimals.
    if (snapped == std::floor(snapped) && std::fabs(snapped) < 2e9f) {
        text.Integer(static_cast<int>(snapped)).Text(" ");
    } else {
        text.Decimal(static_cast<double>(value)).Text(" ");
    }
}

// The leaf numbers follow the winding's direction, not the table plane's. Points (0,0,0),
// (0,64,0), (0,64,64) give the normal (-1,0,0); against a table normal of (1,0,0) the dot product
// is -1, so leafs 4 and 7 are written as 7 4.
void WritePortalLine(TextOutput& text, const CompilePortal* portal) {
    const Winding* w = portal->winding;
    std::int32_t first = portal->nodes[0]->visleafnum;
    std::int32_t second = portal->nodes[1]->visleafnum;
    if (w->numpoints >= 3) {
        Vec3 a;
        Vec3 b;
        Vec3 normal;
        VectorSubtract(w->points[0], w->points[1], a);
        VectorSubtract(w->points[2], w->points[1], b);
        CrossProduct(a, b, normal);
        VectorNormalize(normal);
        if (DotProduct(normal, gBrushPlanes[portal->planenum].normal) < 0.99) {
            std::swap(first, second);
        }
    }
    text.Integer(w->numpoints).Text(" ").Integer(first).Text(" ").Integer(second).Text(" ");
    for (std::int32_t i = 0; i < w->numpoints; ++i) {
        text.Text("(");
        for (std::int32_t k = 0; k < 3; ++k)
            WriteCoordinate(text, w->points[i][k]);
        text.Text(") ");
    }
    text.Text("\n");
}

}  // namespace

const CompilePortal* NextPortalOfNode(const CompilePortal* portal, const CompileNode* node) {
    std::int32_t side = SideOfNode(portal, node);
    return side < 0 ? nullptr : portal->next[side];
}

void ResetOutsideNode() {
    // This drops the list without freeing it, so FreePortals must have run on any earlier portals.
    gOutsideNode = {};
    gOutsideNode.planenum = -1;
    gOutsideNode.contents = kContentsSolid;
}

void AddPortalToNode(CompilePortal* portal, CompileNode* front, CompileNode* back) {
    // Linking again would overwrite the next pointers and cut off the rest of the lists the portal
    // is in.
    if (portal->nodes[0] || portal->nodes[1]) {
        CompilerError("AddPortalToNode: allready included");
        return;
    }
    // The portal goes to the head of both lists, so the one linked last is met first.
    portal->nodes[0] = front;
    portal->next[0] = front->portals;
    front->portals = portal;
    portal->nodes[1] = back;
    portal->next[1] = back->portals;
    back->portals = portal;
}

bool RemovePortalFromNode(CompilePortal* portal, CompileNode* node) {
    // `link` points at the pointer that leads to the current portal, so the list's head and its
    // middle are unlinked the same way.
    CompilePortal** link = &node->portals;
    for (;;) {
        CompilePortal* t = *link;
        if (!t) {
            CompilerStop("RemovePortalFromNode: portal not in leaf");
            return false;
        }
        if (t == portal) break;
        std::int32_t side = SideOfNode(t, node);
        if (side < 0) {
            CompilerStop("RemovePortalFromNode: portal not bounding leaf");
            return false;
        }
        link = &t->next[side];
    }
    std::int32_t side = SideOfNode(portal, node);
    *link = portal->next[side];
    portal->nodes[side] = nullptr;
    portal->next[side] = nullptr;
    return true;
}

// The planes face inwards: bounds of -64 and 128 give +1 at -64 and -1 at -128. The driver also
// enters these planes in the table before freezing it, so both uses must get the same values or
// the frozen lookup stops the run.
void OuterPortalPlanes(const float* mins, const float* maxs, BrushPlane sides[6]) {
    for (std::int32_t axis = 0; axis < 3; ++axis) {
        for (std::int32_t high = 0; high < 2; ++high) {
            BrushPlane& plane = sides[axis * 2 + high];
            plane = {};
            plane.normal[axis] = high ? -1.0f : 1.0f;
            plane.dist = high ? -maxs[axis] : mins[axis];
        }
    }
}

void BuildPortals(CompileNode* head) {
    CompilerPrint("----- portalize ----\n");
    MakeOuterPortals(head);
    CutNodePortals(head);
}

void FreePortals(CompileNode* head) {
    if (head) {
        std::vector<CompileNode*> stack{head};
        // Inner nodes are visited too, since a stopped cut can leave portals on them.
        while (!stack.empty()) {
            CompileNode* node = stack.back();
            stack.pop_back();
            if (!IsLeaf(node)) {
                stack.push_back(node->children[0]);
                stack.push_back(node->children[1]);
            }
            ReleaseNodePortals(node);
        }
    }
    // The outer portals have lost their tree side by now, so this frees them; with a null head it
    // is the only step.
    ReleaseNodePortals(&gOutsideNode);
}

void SavePortalFile(CompileNode* head, const char* path) {
    std::int32_t visLeafs = 0;
    std::int32_t portals = 0;
    // A first walk numbers the leafs and counts the portals, because the header needs the totals
    // and a portal's line may name a leaf that comes later in the walk.
    WalkTree(head, [&](CompileNode* node) {
        if (!IsLeaf(node)) {
            node->visleafnum = -99;
            return;
        }
        if (node->contents == kContentsSolid) {
            node->visleafnum = -1;
            return;
        }
        node->visleafnum = visLeafs++;
        for (const CompilePortal* p = node->portals; p; p = NextPortalOfNode(p, node)) {
            if (WritesPortal(p, node)) ++portals;
        }
    });

    CompilerPrint("writing %s\n", path);
    TextOutput text;
    text.Text("PRT1\n").Integer(visLeafs).Text("\n").Integer(portals).Text("\n");
    WalkTree(head, [&](CompileNode* node) {
        if (!IsPortalFileLeaf(node)) return;
        for (const CompilePortal* p = node->portals; p; p = NextPortalOfNode(p, node)) {
            // The same test as in the count, so that the header's total matches the lines written.
            if (WritesPortal(p, node)) WritePortalLine(text, p);
        }
    });
    WriteHullOutput(path, text.Str());
}

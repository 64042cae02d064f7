// The grouped folder-tab strips of the program: K_TextureTabStrip (one per document window, with
// a "Textures" tab for its document that shows the document's Textures bar when chosen) and
// K_GalleryTabStrip (the gallery window's, whose "Gallery" tab, first in every strip, shows the
// front frame's gallery and hides it when another tab is chosen).  Win32
// (document_tab_strips_win32.cpp).
#pragma once

#include <cstdint>

#include "ui/tab_strip.h"

// The pane kind under which the gallery window places its strip.
inline constexpr std::int32_t kGalleryTabStripPaneKind = 95;
inline constexpr std::int32_t kTextureTabStripHeight = 20;

class K_TextureTabStrip : public K_GroupedTabStrip {
public:
    // Joins the group (made when there is none) and adds the document's "Textures" tab to
    // every strip.  The target is the document (SetTarget).
    void Init(std::int32_t creationFlags) override;
    // Takes the document's tab out of every strip and leaves the group.
    void Destroy() override;
    // 20 pixels high at the top of the given rectangle.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // Choosing the strip's own tab shows its document's Textures bar.
    std::int32_t SelectById(std::int32_t id) override;
    // While choosing the tab shows the bar (the bar's showing need not choose the tab again).
    bool Choosing() const { return choosing_; }

private:
    bool choosing_ = false;
};

class K_GalleryTabStrip : public K_GroupedTabStrip {
public:
    // Joins the group; the "Gallery" tab (made first in every strip when the group has none)
    // becomes current everywhere.  The target is the gallery window's controller.
    void Init(std::int32_t creationFlags) override;
    // Leaves the group; the "Gallery" tab stays with it.
    void Destroy() override;
    // The target controller places the strip.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // The front frame's gallery is shown when the "Gallery" tab is chosen and hidden when it is
    // left.
    std::int32_t SelectById(std::int32_t id) override;
};

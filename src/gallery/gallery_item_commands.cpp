/*
 * Carries out copy, rename, paste and clear on the items of a library, and reads items for the
 * preview. The site supplies the file, the library and the grid of cells, and the selected cell's
 * index names the library entry to act on. Each command opens the file, does one library operation
 * and closes it again. Commands that change the library first pass MayEdit, and the grid and
 * preview are brought into line with what was really stored.
 */
#include "gallery/gallery_item_commands.h"

#include <new>

#include "core/file.h"
#include "core/read_budget.h"
#include "core/result.h"
#include "core/stream.h"
#include "gallery/gallery_item_preview.h"
#include "gallery/library_file.h"
#include "gallery/library_item_cell.h"
#include "model/chunk_io.h"
#include "model/chunk_tags.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "walk/camera.h"
#include "walk/model_holder.h"

bool GalleryLibraryReadOnly(const K_File* file, const K_LibraryFile* library) {
    return !file || file->IsReadOnly() != 0 || !library || !library->IsEditable();
}

// Null means the file is missing or did not open. Otherwise the caller owns the open state and has
// to close it.
K_File* OpenGalleryLibraryFile(K_File* file, const char* prompt) {
    if (!file) return nullptr;
    file->SetKind(kGalleryLibraryFileKind, prompt);
    file->SetDirection(kStreamReading);
    return file->Open() == 0 ? file : nullptr;
}

// True says only that the file could be opened; the outcome of loading the item is not reported
// here.
bool ReadGalleryItem(K_Gallery* host, K_LibraryFile* library, K_File* file, std::int32_t index,
                     ItemPreview* preview) {
    if (!OpenGalleryLibraryFile(file, kGalleryOpenPrompt)) return false;
    LoadLibraryItem(host, library, file, index, preview);
    file->Close();
    return true;
}

void PlaceCameraAtStoredView(K_Camera* camera, const IconRecord& position,
                             const IconRecord& angles) {
    // An item whose pictures were never built has no stored view: the observer's place from the
    // read stays.
    if (!camera || !HasStoredView(position, angles)) return;
    camera->SetPosition(position.x, position.y, position.z);
    camera->SetAngles(angles.x, angles.y, angles.z);
}

// ---- the item commands ------------------------------------------------------------------------

bool GalleryItemCommands::MayEdit() {
    if (!GalleryLibraryReadOnly(site_->LibraryFileObject(), site_->Library())) return true;
    site_->RefuseEdit();
    return false;
}

std::int32_t GalleryItemCommands::CellCount() const {
    const GalleryCellGrid* cells = site_->Cells();
    return cells ? cells->CellCount() : 0;
}

// The count is tested first, so an empty grid is turned down without the refusal message.
bool GalleryItemCommands::MayEditSelection() {
    return CellCount() > 0 && MayEdit();
}

// The file is opened for reading and switched to writing only once it is open, so it takes the
// same way in as a read.
K_File* GalleryItemCommands::OpenForWriting() {
    K_File* file = OpenGalleryLibraryFile(site_->LibraryFileObject(), kGalleryLoadPrompt);
    if (file) file->SetDirection(kStreamWriting);
    return file;
}

// Does not ask MayEdit, because the library is only read: items can be copied out of a read-only
// library.
std::int32_t GalleryItemCommands::Copy() {
    if (CellCount() <= 0 || !clipboard_) return -1;
    K_File* file = OpenGalleryLibraryFile(site_->LibraryFileObject(), kGalleryLoadPrompt);
    if (!file) return -1;
    const std::int32_t pieces =
        CopyLibraryItem(site_->Library(), file, site_->Cells()->SelectedIndex(), clipboard_);
    file->Close();
    return pieces < 0 ? -1 : 0;
}

std::int32_t GalleryItemCommands::Rename() {
    if (!MayEditSelection()) return -1;
    const std::int32_t index = site_->Cells()->SelectedIndex();
    K_LibraryItemCell* cell = site_->Cells()->CellAt(index);
    if (!cell) return -1;
    K_File* file = OpenForWriting();
    if (!file) return -1;
    // The new name is taken from the cell, so the cell must hold it before the command is called.
    const std::int32_t result = site_->Library()->RenameEntry(file, index, cell->Name());
    file->Close();
    return result;
}

namespace {

// Whether the clipboard's item, once stored, reads back whole as the gallery reads an item: its
// objects and groups are read one by one against the budget of one read.  False after the alert
// that names the bound.  The clipboard's position is left where the reading stopped.
bool ItemReadsBackWhole(K_Stream* clipboard) {
    // Without a holder nothing can be measured, and the item is let through.
    auto* holder = new (std::nothrow) K_ModelHolder;
    if (!holder) return true;
    if (holder->Init(nullptr) != 0) {
        holder->Dispose();
        return true;
    }
    clipboard->SetDirection(kStreamReading);
    clipboard->SetPosition(4);  // past the item's kind tag
    clipboard->ClearFailure();
    DocumentGrowth growth(nullptr);
    {
        // The inner block ends the budget's hold on the clipboard before the growth is asked for
        // its verdict.
        const ReadBudgetScope scope(clipboard, growth.Budget());
        ReadEachChunk(clipboard, [&](std::uint32_t tag) -> std::int32_t {
            if (tag != kTagPrism && tag != kTagGroup && tag != kTagMesh) return 0;
            K_ModelObject* object = holder->NewModelObject();
            if (!object) return kResultNoObject;
            object->Init(holder);
            // The budget keeps the count: the object itself is not needed.
            const std::int32_t read =
                tag == kTagGroup ? object->ReadWriteItem(clipboard) : object->ReadWrite(clipboard);
            object->Dispose();
            return read;
        });
    }
    // A failure left by the trial reading must not carry over into the real copy that Paste makes
    // from the same stream.
    clipboard->ClearFailure();
    holder->Dispose();
    if (growth.Holds()) return true;
    growth.Refuse();
    return false;
}

}  // namespace

std::int32_t GalleryItemCommands::Paste() {
    K_Stream* clipboard = clipboard_;
    GalleryCellGrid* cells = site_->Cells();
    // MayEdit comes last because it may show a refusal, which makes sense only when there is an
    // item to paste.
    if (!clipboard || !cells || !ClipboardHoldsItem(clipboard) || !MayEdit()) return -1;
    const std::int32_t position = clipboard->Position();
    // An item the gallery would refuse to read is not stored.
    if (!ItemReadsBackWhole(clipboard)) {
        clipboard->SetPosition(position);
        return kResultPastReadBound;
    }
    // The cell goes in before the entry is written, because its row decides the index at which the
    // entry is stored.
    K_LibraryItemCell* cell = cells->InsertItemCell();
    if (!cell) return -1;
    const std::int32_t index = cells->SelectedIndex();
    clipboard->SetPosition(0);
    clipboard->SetDirection(kStreamReading);
    K_LibraryFile* library = site_->Library();
    std::int32_t result = -1;
    if (K_File* file = OpenForWriting()) {
        result = library->WriteEntry(file, index, clipboard);
        file->Close();
    }
    if (result != 0) {
        // Nothing was stored: the cell goes again.
        cells->RemoveSelectedItem();
        cells->SetLibrary(library);
        clipboard->SetPosition(position);
        return -1;
    }
    // Only now does the library have the new entry at this index, so the cell cannot be bound
    // earlier.
    cell->SetItem(library->ItemAt(index), index);
    site_->ReopenItem(index);
    cell->BuildIcon(index);
    site_->NoteItemAdded();
    clipboard->SetPosition(position);
    return 0;
}

std::int32_t GalleryItemCommands::Clear() {
    if (!MayEditSelection()) return -1;
    K_File* file = OpenForWriting();
    if (!file) return -1;
    GalleryCellGrid* cells = site_->Cells();
    // The entry is deleted before its cell, so a failed deletion leaves the grid as it was.
    const std::int32_t result = site_->Library()->DeleteEntry(file, cells->SelectedIndex());
    file->Close();
    if (result != 0) return -1;
    cells->RemoveSelectedItem();
    if (cells->CellCount() > 0) {
        // Removing the cell may leave nothing selected; the first cell then becomes the one shown
        // in the preview.
        if (cells->SelectedIndex() < 0) cells->SelectIndex(0);
        site_->ReopenItem(cells->SelectedIndex());
    } else {
        site_->ResetPreview();
    }
    site_->RedrawGridAndNames();
    return 0;
}

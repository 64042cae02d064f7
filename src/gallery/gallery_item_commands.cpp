#include "gallery/gallery_item_commands.h"

#include "core/file.h"
#include "core/stream.h"
#include "gallery/gallery_item_preview.h"
#include "gallery/library_file.h"
#include "gallery/library_item_cell.h"
#include "walk/camera.h"

bool GalleryLibraryReadOnly(const K_File* file, const K_LibraryFile* library) {
    return !file || file->IsReadOnly() != 0 || !library || !library->IsEditable();
}

K_File* OpenGalleryLibraryFile(K_File* file, const char* prompt) {
    if (!file) return nullptr;
    file->SetKind(kGalleryLibraryFileKind, prompt);
    file->SetDirection(kStreamReading);
    return file->Open() == 0 ? file : nullptr;
}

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

bool GalleryItemCommands::MayEditSelection() {
    return CellCount() > 0 && MayEdit();
}

K_File* GalleryItemCommands::OpenForWriting() {
    K_File* file = OpenGalleryLibraryFile(site_->LibraryFileObject(), kGalleryLoadPrompt);
    if (file) file->SetDirection(kStreamWriting);
    return file;
}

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
    const std::int32_t result = site_->Library()->RenameEntry(file, index, cell->Name());
    file->Close();
    return result;
}

std::int32_t GalleryItemCommands::Paste() {
    K_Stream* clipboard = clipboard_;
    GalleryCellGrid* cells = site_->Cells();
    if (!clipboard || !cells || !ClipboardHoldsItem(clipboard) || !MayEdit()) return -1;
    const std::int32_t position = clipboard->Position();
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
    const std::int32_t result = site_->Library()->DeleteEntry(file, cells->SelectedIndex());
    file->Close();
    if (result != 0) return -1;
    cells->RemoveSelectedItem();
    if (cells->CellCount() > 0) {
        if (cells->SelectedIndex() < 0) cells->SelectIndex(0);
        site_->ReopenItem(cells->SelectedIndex());
    } else {
        site_->ResetPreview();
    }
    site_->RedrawGridAndNames();
    return 0;
}

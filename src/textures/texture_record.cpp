/*
 * Ties a texture's name and settings to a picture item that several records may share, and keeps
 * three lists of the objects, surfaces and features that use the record. Outside a transfer,
 * adding a user takes a count on the item, which loads the image for the first one, and removing a
 * user gives the count back, which unloads it after the last. While the record has a transfer
 * number the lists still change but the counts do not; ReacquireImages then takes the counts for
 * all listed users. Functions that swap the item put the previous one back when the new image
 * fails to load.
 */
#include "textures/texture_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/file.h"
#include "core/four_char_code.h"
#include "core/result.h"
#include "draw/offscreen.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"

// Each hook is tested before it is called, so one left empty just drops its step.
TextureUserHooks gTextureUserHooks;

// ---- lifetime and identity ---------------------------------------------------------------------

std::int32_t TextureRecord::Init(K_TextureList* list) {
    list_ = list;
    item_ = nullptr;
    transferNumber_ = saveNumber_ = -1;
    useCount_ = holdCount = 0;
    reacquiring_ = 0;
    objectUsers_ = NewArray(0, kPointerSize, 4);
    surfaceUsers_ = NewArray(0, kPointerSize, 4);
    featureUsers_ = NewArray(0, kPointerSize, 4);
    SetDefaults();
    if (!objectUsers_ || !surfaceUsers_ || !featureUsers_) return kResultNoMemory;
    if (list && list->AppendPointer(this) < 0) {
        // Forgetting the list keeps Dispose from asking it to remove a record that it never took
        // in.
        list_ = nullptr;
        return kResultNoMemory;
    }
    return 0;
}

void TextureRecord::SetDefaults() {
    SetName(kUninitializedTextureName);
    settings = TextureSettings{};
}

void TextureRecord::Dispose() {
    // The hook runs first, while the user lists are still there for it to work with. The item is
    // not disposed here, since it belongs to the manager and other records may share it.
    if (gTextureUserHooks.releasing) gTextureUserHooks.releasing(this);
    if (list_) list_->Remove(this);
    for (K_Array* users : {objectUsers_, surfaceUsers_, featureUsers_})
        if (users) users->Destroy();
    delete this;
}

void TextureRecord::SetName(const char* name) {
    // The list must drop the record while the old name still stands and file it again under the
    // new one. SetTransferNumber keeps the same order for the number.
    if (list_) list_->Unfile(this);
    const std::size_t length = name ? strnlen(name, kTextureNameSize - 1) : 0;
    // The whole field is zeroed first, because CopyName copies all of it: the name is then always
    // terminated and no bytes of a longer old name remain behind it.
    std::memset(name_, 0, sizeof name_);
    std::memcpy(name_, name ? name : "", length);
    if (list_) list_->Refile(this);
}

void TextureRecord::SetTransferNumber(std::int32_t number) {
    if (number == transferNumber_) return;
    if (list_) list_->Unfile(this);
    transferNumber_ = number;
    if (list_) list_->Refile(this);
}

void TextureRecord::CopyName(char buffer[kTextureNameSize]) const {
    std::memcpy(buffer, name_, kTextureNameSize);
}

void TextureRecord::MakeUniqueName() {
    // A name that no other record of the list has stays as it is. Otherwise numbers are tried from
    // 2: if "Wood" and "Wood 2" are taken, the record becomes "Wood 3".
    if (!list_ || !list_->FindByNameExcept(name_, this)) return;
    char base[kTextureNameSize];
    std::memcpy(base, name_, sizeof base);
    for (std::int32_t n = 2;; ++n) {
        char suffix[16];
        const int suffixLength = std::snprintf(suffix, sizeof suffix, " %d", n);
        // The base is cut, not the suffix: in a 64-byte field a 63-character name keeps 61
        // characters before " 2", so the terminator still fits.
        const std::size_t keep = std::min<std::size_t>(
            std::strlen(base), static_cast<std::size_t>(kTextureNameSize - 1 - suffixLength));
        char candidate[kTextureNameSize];
        std::memcpy(candidate, base, keep);
        std::memcpy(candidate + keep, suffix, static_cast<std::size_t>(suffixLength) + 1);
        if (!list_->FindByNameExcept(candidate, this)) {
            SetName(candidate);
            return;
        }
    }
}

TextureRecord* TextureRecord::Duplicate() {
    auto* copy = new (std::nothrow) TextureRecord;
    if (!copy) return nullptr;
    if (copy->Init(list_) != 0) {
        copy->Dispose();
        return nullptr;
    }
    // The copy shares the item but starts without users or counts of its own. It joined the same
    // list in Init, so its copied name clashes with this record's until MakeUniqueName changes it.
    copy->SetName(name_);
    copy->settings = settings;
    copy->item_ = item_;
    copy->averageColour_ = averageColour_;
    copy->MakeUniqueName();
    return copy;
}

std::int32_t TextureRecord::MirrorForSide(std::int32_t sideFlag, std::int32_t) {
    return sideFlag != 0 ? 1 : 0;
}

// ---- users -------------------------------------------------------------------------------------

std::int32_t TextureRecord::AddUser(K_Array*& users, void* user) {
    if (!user) return 0;
    // During ReacquireImages the user is already in the list, and appending it again would double
    // it.
    if (!reacquiring_) {
        if (!users) users = NewArray(0, kPointerSize, 4);
        if (!users || users->AppendPointer(user) < 0) return kResultNoMemory;
    }
    // With a transfer number set, the image waits for ReacquireImages. Otherwise a failed load is
    // reported, but the user stays listed.
    if (transferNumber_ != -1) return 0;
    return Acquire();
}

std::int32_t TextureRecord::ListNumber(const K_Array* users) const {
    return users == objectUsers_ ? 0 : users == surfaceUsers_ ? 1 : 2;
}

std::int32_t TextureRecord::FindUser(const K_Array* users, const void* user) {
    const std::int32_t count = users ? users->Count() : 0;
    const auto* all = count > 0 ? static_cast<void* const*>(users->Data()) : nullptr;
    // The search spreads out from the last removal, so users removed in or against their listed
    // order are found at once. With 8 entries and a start at 5 it looks at 5, 4, 6, 3, 7, 2, 1, 0.
    // The clamp covers a list that has shrunk since.
    const std::int32_t near = std::clamp(lastRemovedAt_[ListNumber(users)], 0, count);
    for (std::int32_t below = near - 1, above = near; below >= 0 || above < count;
         --below, ++above) {
        if (above < count && all[above] == user) return above;
        if (below >= 0 && all[below] == user) return below;
    }
    return kArrayNotFound;
}

std::int32_t TextureRecord::RemoveUser(K_Array* users, void* user) {
    if (!user) return kArrayNotFound;
    const std::int32_t index = FindUser(users, user);
    if (index < 0) return index;
    // The entry becomes a null gap instead of being closed up, so a removal does not shift the
    // entries behind it. Code that walks a user list must therefore skip nulls, as UsersOf does.
    void* const gap = nullptr;
    if (users->Set(index, &gap) != kArrayOk) return kArrayBadIndex;
    const std::int32_t list = ListNumber(users);
    lastRemovedAt_[list] = index;
    ++gaps_[list];
    CloseGaps(users);
    // Mirrors AddUser: a user removed during a transfer gives back no count.
    if (transferNumber_ == -1 && item_) Release();
    return 0;
}

void TextureRecord::CloseGaps(K_Array* users) {
    const std::int32_t list = ListNumber(users);
    const std::int32_t count = users->Count();
    // Compacting waits until half the entries are gaps, which spreads its cost over many removals:
    // with 10 entries, 4 gaps are left and the fifth closes them all. A locked array is not moved;
    // its gaps wait for a later removal.
    if (2 * gaps_[list] < count || users->LockCount() > 0) return;
    auto* all = static_cast<void**>(users->Data());
    std::int32_t kept = 0;
    std::int32_t removedAt = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Carries the search start over to the compacted list. For A, gap, B, gap with the last
        // removal at 3, two entries are kept by then, so it becomes 2.
        if (i == lastRemovedAt_[list]) removedAt = kept;
        if (all[i]) all[kept++] = all[i];
    }
    users->SetCount(kept);
    lastRemovedAt_[list] = removedAt;
    gaps_[list] = 0;
}

std::int32_t TextureRecord::CountUser(const K_Array* users, const void* user) const {
    if (!users) return 0;
    // A null user asks for the number of real entries, so the gaps are subtracted.
    if (!user) return users->Count() - gaps_[ListNumber(users)];
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < users->Count(); ++i)
        count += users->PointerAt(i) == user;
    return count;
}

std::int32_t TextureRecord::Acquire() {
    if (!item_) return kResultFailed;
    // The item's loadCount adds up the uses of all records that share it, while useCount_ is this
    // record's part. Both rise only after the load has worked, so a failure leaves them as they
    // were.
    if (item_->loadCount == 0) {
        const std::int32_t result = item_->LoadImage();
        if (result != 0) return result;
    }
    ++useCount_;
    ++item_->loadCount;
    return 0;
}

void TextureRecord::Release() {
    if (!item_ || useCount_ <= 0) return;
    // The last use over all sharing records unloads the image; until then just the two counts
    // fall.
    if (item_->loadCount == 1) item_->UnloadImage();
    --useCount_;
    --item_->loadCount;
}

namespace {

// The users a list holds, in the order they came (the gaps of removed ones left out).
std::vector<void*> UsersOf(const K_Array* users) {
    // The callers run hooks on these users, and a hook may add or remove some; walking a copy
    // keeps that from upsetting the loop.
    std::vector<void*> copy;
    for (std::int32_t i = 0; users && i < users->Count(); ++i)
        if (void* user = users->PointerAt(i)) copy.push_back(user);
    return copy;
}

}  // namespace

void TextureRecord::RefreshUsers() {
    const TextureUserHooks& hooks = gTextureUserHooks;
    bool bumped = false;
    const auto refresh = [&](const K_Array* users, void (*hook)(void*), bool objects) {
        for (void* user : UsersOf(users)) {
            if (hook) hook(user);
            // Object users are asked in turn until one reports that the stamp was bumped; after
            // that the rest are refreshed without another bump.
            if (objects && !bumped && hooks.bumpChangeStamp) bumped = hooks.bumpChangeStamp(user);
        }
    };
    refresh(objectUsers_, hooks.refreshObject, true);
    refresh(surfaceUsers_, hooks.refreshSurface, false);
    refresh(featureUsers_, hooks.refreshFeature, false);
}

void TextureRecord::ReplaceUsers(TextureRecord* other, const void* scene) {
    const TextureUserHooks& hooks = gTextureUserHooks;
    const auto replace = [&](K_Array* users, void (*hook)(void*, TextureRecord*, TextureRecord*),
                             const void* (*sceneOf)(void*)) {
        if (!hook) return;
        // A null scene takes in every user. With a scene given, users whose scene cannot be asked
        // for, because that hook is empty, are left alone.
        for (void* user : UsersOf(users))
            if (!scene || (sceneOf && sceneOf(user) == scene)) hook(user, this, other);
    };
    replace(objectUsers_, hooks.replaceOnObject, hooks.sceneOfObject);
    replace(surfaceUsers_, hooks.replaceOnSurface, hooks.sceneOfSurface);
    replace(featureUsers_, hooks.replaceOnFeature, hooks.sceneOfFeature);
}

std::int32_t TextureRecord::IsUsedInScene(const void* scene) const {
    if (!scene) return IsHeld();
    const TextureUserHooks& hooks = gTextureUserHooks;
    const auto uses = [&](const K_Array* users, const void* (*sceneOf)(void*)) {
        for (void* user : UsersOf(users))
            if (sceneOf && sceneOf(user) == scene) return true;
        return false;
    };
    return uses(objectUsers_, hooks.sceneOfObject) || uses(surfaceUsers_, hooks.sceneOfSurface) ||
                   uses(featureUsers_, hooks.sceneOfFeature)
               ? 1
               : 0;
}

std::int32_t TextureRecord::ReacquireImages() {
    // The number has to go first, since AddUser takes no count while one is set. The flag then
    // makes AddUser skip the append and just acquire.
    SetTransferNumber(-1);
    reacquiring_ = 1;
    std::int32_t result = 0;
    for (K_Array* users : {objectUsers_, surfaceUsers_, featureUsers_}) {
        for (void* user : UsersOf(users)) {
            // After a real failure the remaining users stay listed but get no count, and the first
            // error is what the caller sees.
            if (result != 0) break;
            result = AddUser(users, user);
            // A record without an image keeps its users, drawn untextured.
            if (result == kResultFailed && !item_) result = 0;
        }
    }
    reacquiring_ = 0;
    return result;
}

// ---- the image ---------------------------------------------------------------------------------

std::int32_t TextureKindOfFileType(std::uint32_t type) {
    switch (type) {
        case FourCC("PIC\0"):
            return kTexturePict;
        case FourCC("JPG\0"):
            return kTextureJpeg;
        case FourCC("WAD\0"):
            return kTextureWad2;
        case FourCC("PNG\0"):
            return kTexturePng;
        case FourCC("BMP\0"):
        case FourCC("DIB\0"):
            return kTextureBmp;
        default:
            return kResultFailed;
    }
}

std::int32_t TextureRecord::AttachFileOfKind(std::int32_t kind, const K_Path& path) {
    if (kind < 0 || !gTextureManager) return kResultFailed;
    // A WAD2 file holds several pictures and the record decides which one is loaded, so an item
    // already made from the same path may show another picture. Other kinds share the item found
    // for the path.
    if (kind != kTextureWad2) {
        if (K_TextureItem* shared = gTextureManager->FindItemByFile(path)) {
            item_ = shared;
            return 0;
        }
    }
    K_TextureItem* item = gTextureManager->NewItem(kind);
    if (!item) return kResultFailed;
    const std::int32_t result = item->LoadFile(path, kind == kTextureWad2 ? this : nullptr);
    if (result != 0) {
        item->Dispose();
        return result;
    }
    // Set only after a successful load, so a failure leaves the record on its former item.
    item_ = item;
    return 0;
}

std::int32_t TextureRecord::AttachFileByReference(const K_Path& path) {
    std::uint32_t type = 0;
    path.ExtensionCode(&type);
    return AttachFileOfKind(TextureKindOfFileType(type), path);
}

std::int32_t TextureRecord::ReplaceFileByReference(const K_Path& path) {
    K_TextureItem* previous = item_;
    const std::int32_t result = AttachFileByReference(path);
    return result != 0 ? result : MoveUsesFrom(previous);
}

std::int32_t TextureRecord::MoveUsesFrom(K_TextureItem* previous) {
    // Nothing needs moving when the shared item turned out to be the same one or the record has no
    // counts.
    if (item_ == previous || useCount_ == 0) return 0;
    // The new image is loaded before any count changes, so that going back is just a matter of
    // restoring the pointer.
    if (item_->loadCount == 0) {
        const std::int32_t loaded = item_->LoadImage();
        if (loaded != 0) {
            item_ = previous;
            return loaded;
        }
    }
    // With 2 uses here, 3 counts on the old item and none on the new, the new ends with 2 and the
    // old with 1. The old image then stays loaded for the other records.
    item_->loadCount += useCount_;
    if (previous) {
        previous->loadCount -= useCount_;
        if (previous->loadCount <= 0) {
            previous->loadCount = 0;
            previous->UnloadImage();
        }
    }
    return 0;
}

std::int32_t TextureRecord::CopyFrom(const TextureRecord& other) {
    K_TextureItem* source = other.item_;
    // Only a file-based item can be copied, and copying a record onto itself is refused.
    if (!source || !source->Source()->fileBased || &other == this) return kResultFailed;
    K_TextureItem* previous = item_;
    char oldName[kTextureNameSize];
    CopyName(oldName);
    // A WAD2 file is searched for the record's name, so the name comes first.
    SetName(other.name_);
    std::int32_t result = 0;
    // An embedded file's item is shared directly. Other items are attached again through their
    // path, which finds the shared item or loads the file anew.
    if (source->Kind() == kTextureEmbeddedFile) {
        item_ = source;
    } else {
        K_Path path;
        source->GetFileReference(&path);
        result = AttachFileByReference(path);
    }
    if (result == 0) result = MoveUsesFrom(previous);
    if (result != 0) {
        // Name and item go back together; the settings have not been touched yet.
        item_ = previous;
        SetName(oldName);
        return result;
    }
    settings = other.settings;
    if (IsHeld()) result = LoadImage();
    RefreshUsers();
    return result;
}

std::int32_t TextureRecord::AttachFile(K_File* file) {
    const std::int32_t chosen = file->Choose();
    // A result other than 0 from the choice goes back unchanged, and the record keeps its item.
    if (chosen != 0) return chosen;
    char text[kMaxPathLength];
    file->FullPathText(text);
    K_Path path;
    if (path.SetText(text) != 0) return kResultFailed;
    std::uint32_t type = 0;
    path.ExtensionCode(&type);
    return AttachFileOfKind(TextureKindOfFileType(type), path);
}

std::int32_t TextureRecord::AttachEmbedded() {
    K_TextureItem* item = gTextureManager ? gTextureManager->NewItem(kTextureEmbedded) : nullptr;
    if (!item) return kResultFailed;
    item_ = item;
    return 0;
}

std::int32_t TextureRecord::AttachEmbeddedFile(K_File* document, std::int32_t storeNumber) {
    if (!gTextureManager || !document) return kResultFailed;
    char text[kMaxPathLength];
    document->FullPathText(text);
    K_Path path;
    path.SetText(text);
    // Path and store number together identify an embedded file, as one document can hold several.
    if (K_TextureItem* shared = gTextureManager->FindEmbeddedItemByFile(path, storeNumber)) {
        item_ = shared;
        return 0;
    }
    K_TextureItem* item = gTextureManager->NewItem(kTextureEmbeddedFile);
    if (!item) return kResultFailed;
    // The number must be set before the read, which is passed nothing but the document.
    item->SetStoreNumber(storeNumber);
    const std::int32_t result = item->ReadEmbeddedFile(document);
    if (result != 0) {
        item->Dispose();
        return result;
    }
    item_ = item;
    return 0;
}

std::int32_t TextureRecord::LoadReplacement(K_TextureItem* previous, std::int32_t result) {
    // An attach that failed, or that led to the same item or to one with its image loaded, needs
    // no load. Callers must note the previous item before attaching, because that overwrites
    // item_.
    if (result != 0 || item_ == previous || item_->GetImage(0)) return result;
    result = item_->LoadImage();
    if (result != 0) item_ = previous;
    return result;
}

std::int32_t TextureRecord::ReplaceFile(K_File* file) {
    K_TextureItem* previous = item_;
    return LoadReplacement(previous, AttachFile(file));
}

std::int32_t TextureRecord::ReplaceEmbeddedFile(K_File* document, std::int32_t storeNumber) {
    K_TextureItem* previous = item_;
    return LoadReplacement(previous, AttachEmbeddedFile(document, storeNumber));
}

std::int32_t TextureRecord::LoadImage() {
    // From here on calls are passed to the item. Without one, loading, changing or writing a
    // picture fails, while the getters give null, zero, or an empty rectangle, text or path.
    return item_ ? item_->LoadImage() : kResultFailed;
}

void TextureRecord::UnloadImage() {
    if (item_) item_->UnloadImage();
}

K_Offscreen* TextureRecord::GetImage(std::int32_t index) const {
    return item_ ? item_->GetImage(index) : nullptr;
}

void TextureRecord::GetImageRect(IntRect* rect, std::int32_t index) const {
    *rect = IntRect{};
    if (item_) item_->GetImageRect(rect, index);
}

void TextureRecord::GetImageBounds(IntRect* rect, std::int32_t index) const {
    *rect = IntRect{};
    if (item_) item_->GetImageBounds(rect, index);
}

void TextureRecord::GetImageSize(std::int32_t pair[2]) const {
    pair[0] = pair[1] = 0;
    if (item_) item_->GetImageSize(pair);
}

std::int32_t TextureRecord::PrepareDraw() {
    return item_ ? item_->PrepareDraw() : 0;
}

void TextureRecord::GetDescription(char* buffer) const {
    buffer[0] = 0;
    if (item_) item_->GetDescription(buffer);
}

void TextureRecord::GetKindName(char* buffer) const {
    buffer[0] = 0;
    if (item_) item_->GetKindName(buffer);
}

void TextureRecord::GetSizeText(char* buffer) const {
    buffer[0] = 0;
    if (item_) item_->GetSizeText(buffer);
}

void TextureRecord::GetFilePath(K_Path* path) const {
    path->Clear();
    if (item_) item_->GetFileReference(path);
}

K_Offscreen* TextureRecord::GetIcon() const {
    return item_ ? item_->Icon() : nullptr;
}

void TextureRecord::GetIconRect(IntRect* rect) const {
    *rect = item_ ? item_->IconRect() : IntRect{};
}

std::int32_t TextureRecord::UpdateIcon(K_Offscreen* picture) {
    return item_ ? item_->UpdateIcon(picture) : kResultFailed;
}

std::int32_t TextureRecord::SetPicture(K_Offscreen* picture) {
    return item_ ? item_->SetPicture(picture) : kResultFailed;
}

std::int32_t TextureRecord::WriteFileReference(K_Stream* stream) const {
    // A missing item counts as success here, unlike in WritePicture: there is simply no reference
    // to write.
    return item_ ? item_->WriteFileReference(stream) : 0;
}

std::int32_t TextureRecord::WritePicture(K_Stream* stream) const {
    return item_ ? item_->WritePicture(stream) : kResultFailed;
}

void CopyTextureName(const TextureRecord* texture, char* buffer, std::int32_t capacity) {
    if (!buffer || capacity <= 0) return;
    const char* name = texture ? texture->Name() : "";
    // The capacity includes the terminator: a 10-letter name in a buffer of 8 gives 7 letters and
    // a zero. Bytes after the zero are left as they were, unlike with CopyName.
    const std::size_t length = strnlen(name, static_cast<std::size_t>(capacity - 1));
    std::memcpy(buffer, name, length);
    buffer[length] = 0;
}

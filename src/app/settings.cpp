/*
 * Keeps the preferences as a set of separately allocated sections and moves them between memory,
 * streams and the preferences file. Transfer wraps the sections in one form chunk and serves both
 * directions, the stream deciding which; copying, loading and saving all go through it.
 * TransferRecord carries a smaller fixed run of selected fields instead. Init has to succeed
 * before any transfer, because the transfers use the section pointers without testing them. The
 * compression helpers keep no state here: the kind is stored on the stream and read back from it.
 */
#include "app/settings.h"

#include <new>

#include "app/settings_values.h"
#include "core/compression.h"
#include "core/file.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "draw/palette.h"
#include "ui/color_palette_pane.h"

// Code 1 and 0.0254 are a pair, as in UnitToMeters, and must change together. They are shared by
// the whole program, and Init of any settings object puts both back to these values.
std::int32_t gDefaultUnitCode = 1;
double gDefaultUnitMeters = 0.0254;

namespace {

constexpr std::uint32_t kTagVers = 0x56455253;  // 'VERS'
constexpr std::uint32_t kTagPrnd = 0x50524E44;  // 'PRND'
constexpr std::uint32_t kTagPnav = 0x504E4156;  // 'PNAV'
constexpr std::uint32_t kTagPdef = 0x50444546;  // 'PDEF'
constexpr std::uint32_t kTagPedt = 0x50454454;  // 'PEDT'
constexpr std::uint32_t kTagPunt = 0x50554E54;  // 'PUNT'
constexpr std::uint32_t kTagTrns = 0x54524E53;  // 'TRNS'
constexpr std::uint32_t kTagPmod = 0x504D4F44;  // 'PMOD'
constexpr std::uint32_t kTagPwin = 0x5057494E;  // 'PWIN'
constexpr std::uint32_t kTagCnfg = 0x434E4647;  // 'CNFG'

constexpr std::uint32_t kTypeDat = 0x44415400;  // 'DAT\0'
constexpr const char* kFilter = "Preference file (*.INI)|*.INI|";
constexpr const char* kPrompt = "Mazewright Defaults:";
constexpr const char* kFolderName = "TORVEX";
constexpr const char* kFileName = "MZWright";
constexpr std::int32_t kDiskStream = 2;

// Gives null when memory runs out. Init does not test each call but looks for the gaps once every
// section has been tried.
template <class T>
T* NewSection() {
    T* section = new (std::nothrow) T;
    if (section) section->SetDefaults();
    return section;
}

// The compact record's editor flag word from the editor aids and back.
struct EditorFlagBit {
    std::uint16_t recordBit;
    std::uint32_t aid;
};
// The record has its own bit numbers, so the aid constants can change without changing stored
// records. Snap to grid and the ruler together, for example, are stored as 0x05.
constexpr EditorFlagBit kEditorFlagBits[] = {
    {0x01, kAidSnapToGrid}, {0x02, kAidShowGrid}, {0x04, kAidShowRuler}, {0x08, kAidShowDepth}};
// Stands outside the table because it does not mirror an aid bit: it is set for tracking mode 1,
// and a clear bit is read back as mode 2.
constexpr std::uint16_t kRecordWorldTracking = 0x20;

// A preferences file named in the "TORVEX" folder of the Windows folder, or null when that
// folder is missing (and, when saving, cannot be made).
K_File* PreferencesFile(std::int32_t kind, const char* name, std::uint32_t type) {
    K_File* file = NewFile(kind, kTypeDat, kMazewrightCreator, kFilter, kPrompt);
    if (!file) return nullptr;
    file->SetTypeCode(type);
    // The folder calls here return 0 for success, and FolderExists returns 0 when the folder is
    // there.
    if (file->SetFolderToWindows() != 0) {
        file->Destroy();
        return nullptr;
    }
    // The file object carries the folder's name while the folder is looked for or made, and takes
    // the real file name only afterwards.
    file->SetName(kFolderName);
    if (file->FolderExists() != 0) {
        // Opening for reading leaves the disk as it is; a save may create the folder, which is
        // then looked for again before it is relied on.
        if (kind != kFileSaveOnce || file->CreateFolder() != 0 || file->FolderExists() != 0) {
            file->Destroy();
            return nullptr;
        }
    }
    file->SetName(name);
    return file;
}

}  // namespace

// ---- tables ---------------------------------------------------------------------------------

double UnitToMeters(std::int32_t code) {
    // The result is metres per unit, so a length is multiplied by it: 12 units of code 1 make 12 *
    // 0.0254 = 0.3048, which is one unit of code 2. An unknown code counts as metres, like code 7.
    switch (code) {
        case 1:
            return 0.0254;
        case 2:
            return 0.3048;
        case 3:
            return 0.9144;
        case 4:
            return 1609.344;
        case 5:
            return 0.001;
        case 6:
            return 0.01;
        case 7:
            return 1.0;
        case 8:
            return 1000.0;
        case 9:
            return 0.002116667;
        case 10:
            return 0.000352778;
        case 11:
            return 1e-10;
        case 12:
            return 3.084e16;
        default:
            return 1.0;
    }
}

// An unknown preset leaves `size` untouched, and so do presets 4 and 5 without a window, so the
// caller should set it to something usable first.
void PictureSizeForPreset(std::int32_t preset, IntPoint* size, const IntRect* window) {
    switch (preset) {
        case 1:
            size->Set(512, 342);
            break;
        case 2:
            size->Set(512, 384);
            break;
        case 3:
        case 7:
            size->Set(640, 480);
            break;
        case 4:
            // The window's own measures are not used for this preset; passing one merely allows
            // the screen to be looked up. If no device is found, `size` keeps its value.
            if (window) {
                IntRect screen{0, 0, 1, 1};
                if (K_Offscreen* largest = FindLargestScreenDevice(&screen)) {
                    largest->GetBounds(&screen);
                    size->Set(screen.right - screen.left, screen.bottom - screen.top);
                }
            }
            break;
        case 5:
            if (window) size->Set(window->right - window->left, window->bottom - window->top);
            break;
        case 6:
            size->Set(320, 200);
            break;
        case 8:
            size->Set(800, 600);
            break;
        case 9:
            size->Set(1024, 768);
            break;
        default:
            break;
    }
}

// Formats count from 1, so format 8 takes entry 7, which is 166 to 100. A number outside 1 to 10
// leaves `aspect` as it was and still returns 0, so the result does not tell the caller about it.
std::int32_t FilmFormatAspect(std::int32_t format, IntPoint* aspect) {
    static constexpr std::int32_t kAspects[][2] = {{36, 24},   {24, 36},   {1, 1},     {5, 4},
                                                   {4, 5},     {133, 100}, {133, 100}, {166, 100},
                                                   {185, 100}, {235, 100}};
    if (format >= 1 && format <= 10) aspect->Set(kAspects[format - 1][0], kAspects[format - 1][1]);
    return 0;
}

// ---- K_Settings -----------------------------------------------------------------------------

std::int32_t K_Settings::Init() {
    // The defaults are reset even if an allocation below fails. A failed Init leaves some sections
    // null, and the object may then only be freed, as NewSettings does.
    gDefaultUnitCode = 1;
    gDefaultUnitMeters = 0.0254;
    editor_ = NewSection<K_EditorSettings>();
    navigation_ = NewSection<K_NavigationSettings>();
    render_ = NewSection<K_RenderSettings>();
    defaults_ = NewSection<K_DefaultSettings>();
    units_ = NewSection<K_UnitSettings>();
    lighting_ = NewSection<K_LightingSettings>();
    spare_ = NewSection<K_SpareSettings>();
    windows_ = NewSection<K_WindowPlacements>();
    export_ = NewSection<K_ExportSettings>();
    config_ = NewSection<K_ConfigSettings>();
    print_ = NewSection<K_PrintSettings>();
    lastPreferencesPage = 1;
    // The loop relies on the kinds being consecutive from kSettingsEditor to kSettingsPrint. A
    // number in that range without a case in Section would give null and be reported as lack of
    // memory.
    for (std::int16_t kind = kSettingsEditor; kind <= kSettingsPrint; ++kind) {
        if (!Section(kind)) return kResultNoMemory;
    }
    // Some sections hold further objects that other code expects. A section that exists without
    // them counts as a failed Init too.
    if (!defaults_->rulers || !defaults_->customColours || !lighting_->lights ||
        !windows_->placements) {
        return kResultNoMemory;
    }
    return 0;
}

// Copes with a partly built object by skipping null sections. It ends by deleting the object
// itself, so the settings must come from `new` and no pointer to them may be used afterwards.
void K_Settings::Free() {
    for (std::int16_t kind = kSettingsEditor; kind <= kSettingsPrint; ++kind) {
        if (K_SettingsSection* section = Section(kind)) section->Free();
    }
    delete this;
}

// Gives either settings with every section in place or null; a half-built object is freed here and
// not handed out.
K_Settings* NewSettings() {
    auto* settings = new (std::nothrow) K_Settings;
    if (settings && settings->Init() != 0) {
        settings->Free();
        return nullptr;
    }
    return settings;
}

// Init checks and Free releases the sections through this mapping, so a new section needs a case
// here or it would be neither checked nor freed.
K_SettingsSection* K_Settings::Section(std::int16_t kind) const {
    switch (kind) {
        case kSettingsEditor:
            return editor_;
        case kSettingsNavigation:
            return navigation_;
        case kSettingsRender:
            return render_;
        case kSettingsDefaults:
            return defaults_;
        case kSettingsUnits:
            return units_;
        case kSettingsWindows:
            return windows_;
        case kSettingsLighting:
            return lighting_;
        case kSettingsExport:
            return export_;
        case kSettingsSpare:
            return spare_;
        case kSettingsConfig:
            return config_;
        case kSettingsPrint:
            return print_;
        default:
            return nullptr;
    }
}

// When writing, a failure to open the form chunk ends the call before any section is touched; once
// opened, the chunk is closed whether or not the sections succeed.
std::int32_t K_Settings::Transfer(K_Stream* stream) {
    if (stream->IsWriting()) {
        std::int32_t result = stream->BeginChunk(kTagForm);
        if (result != 0) return result;
        result = TransferSections(stream);
        stream->EndChunk();
        return result;
    }
    const std::uint32_t tag = stream->ReadChunkTag();
    // Reading finds nothing to be a success: without a chunk, or with one of another tag, which is
    // passed over, the settings keep their present values and the result is 0.
    if (tag == 0) return 0;
    const std::int32_t result = tag == kTagForm ? TransferSections(stream) : 0;
    stream->EndChunk();
    return result;
}

// Copies by writing the other's form to a memory stream and reading it back here, so a section's
// Transfer defines what is copied and no separate copy code has to be kept in step with it.
std::int32_t K_Settings::CopyFrom(K_Settings* other) {
    K_Stream* stream = NewMemoryStream(kStreamWriting);
    if (!stream) return kArrayNoMemory;
    std::int32_t result = other->Transfer(stream);
    if (result == 0) {
        // The same stream is turned round: without the change of direction Transfer would write
        // again, and without the rewind it would start behind the last byte.
        stream->SetDirection(kStreamReading);
        stream->SetPosition(0);
        // Reading recent colours keeps the cells past a shorter list; a copy holds the other's
        // colours and no more, so that an emptied document keeps nothing of the last one.
        if (defaults_->customColours) defaults_->customColours->EmptyCells();
        result = Transfer(stream);
    }
    stream->Destroy();
    return result;
}

// The chunk is closed even when the section fails, so the chunks around it stay properly nested.
// TransferSections uses this for writing; reading goes through ReadSectionChunks.
std::int32_t K_Settings::TransferSectionChunk(K_Stream* stream, std::uint32_t tag,
                                              K_SettingsSection* section) {
    std::int32_t result = stream->BeginChunk(tag);
    if (result != 0) return result;
    result = section->Transfer(stream);
    stream->EndChunk();
    return result;
}

std::int32_t K_Settings::TransferSections(K_Stream* stream) {
    std::uint32_t formType = kTagKprf;
    std::int32_t result = TransferU32(stream, &formType);
    if (!stream->IsWriting()) {
        // A form of another type, or one too short to hold its type, is ignored as if it were
        // empty, and no section changes.
        if (result != 0 || formType != kTagKprf) return 0;
        return ReadSectionChunks(stream);
    }
    if (result != 0) return result;
    // The version is written ahead of the sections because the reader takes chunks in stream order
    // and sets the stream's version when it meets this one.
    result = stream->BeginChunk(kTagVers);
    if (result == 0) {
        std::uint32_t version = kSettingsVersion;
        stream->SetVersion(version);
        result = TransferU32(stream, &version);
        stream->EndChunk();
    }
    // A tag added here needs a case in ReadSectionChunks as well, or it would be written and then
    // passed over. The spare and print sections have no entry, so they are neither stored nor
    // copied by CopyFrom.
    const struct {
        std::uint32_t tag;
        K_SettingsSection* section;
    } chunks[] = {{kTagPrnd, render_},   {kTagPnav, navigation_}, {kTagPdef, defaults_},
                  {kTagPedt, editor_},   {kTagPunt, units_},      {kTagTrns, export_},
                  {kTagPmod, lighting_}, {kTagPwin, windows_}};
    for (const auto& chunk : chunks) {
        if (result == 0) result = TransferSectionChunk(stream, chunk.tag, chunk.section);
    }
    // The flag has a file of its own (the registry); only forms held in memory carry it.
    if (result == 0 && stream->StreamKind() != kDiskStream) {
        result = TransferSectionChunk(stream, kTagCnfg, config_);
    }
    return result;
}

// Takes the section chunks in whatever order they come. A section whose chunk is absent keeps its
// values, and an unknown tag is closed unread, which lets a form with additional chunks still
// load.
std::int32_t K_Settings::ReadSectionChunks(K_Stream* stream) {
    // Until a version chunk is met the sections are read as version 0, not with a version left on
    // the stream by an earlier part.
    stream->SetVersion(0);
    std::int32_t result = 0;
    while (result == 0) {
        const std::uint32_t tag = stream->ReadChunkTag();
        if (tag == 0) break;
        K_SettingsSection* section = nullptr;
        switch (tag) {
            case kTagVers: {
                std::uint32_t version = 0;
                result = TransferU32(stream, &version);
                if (result == 0) {
                    // Accepts kSettingsVersion up to, but not including, 0x02000000. Outside that
                    // range the result 1 ends the loop, so no chunk after this one is read.
                    if (version < kSettingsVersion || version >= 0x02000000u) {
                        result = 1;
                    } else {
                        stream->SetVersion(version);
                    }
                }
                break;
            }
            case kTagPrnd:
                section = render_;
                break;
            case kTagPnav:
                section = navigation_;
                break;
            case kTagPdef:
                section = defaults_;
                break;
            case kTagPedt:
                section = editor_;
                break;
            case kTagPunt:
                section = units_;
                break;
            case kTagTrns:
                section = export_;
                break;
            case kTagPmod:
                section = lighting_;
                break;
            case kTagPwin:
                section = windows_;
                break;
            case kTagCnfg:
                section = config_;
                break;
            default:
                break;
        }
        if (section) result = section->Transfer(stream);
        stream->EndChunk();
    }
    // A damaged chunk structure ends the reading as an error, not as the end of the form.
    if (result == 0 && stream->IsDamaged()) result = stream->Failure() ? stream->Failure() : -1;
    return result;
}

// One sequence of calls serves both directions, so the order of the fields below is the record's
// format. The flag words are packed before it when writing and unpacked after it when reading.
std::int32_t K_Settings::TransferRecord(K_Stream* stream) {
    const bool writing = stream->IsWriting() != 0;
    std::int16_t version = 2;
    std::uint16_t editorFlags = 0;
    std::uint16_t exportFlags = 0;
    if (writing) {
        for (const EditorFlagBit& bit : kEditorFlagBits) {
            if (editor_->aidFlags & bit.aid) editorFlags |= bit.recordBit;
        }
        if (editor_->trackingMode == 1) editorFlags |= kRecordWorldTracking;
        if (export_->colourBy != 0) exportFlags |= 0x01;
        if (export_->useExtrusions != 0) exportFlags |= 0x02;
    }
    std::int32_t result = stream->ReadWriteValue(&version, kValueBig16);
    if (result == 0 && version <= 2) {
        result = TransferVector(stream, &defaults_->depthFrom);
        if (result == 0) result = TransferVector(stream, &defaults_->depthTo);
        if (result == 0) result = TransferColour(stream, &editor_->background);
        if (result == 0) result = TransferColour(stream, &editor_->ruler);
        if (result == 0) result = TransferColour(stream, &editor_->grid);
        if (result == 0) result = TransferU16(stream, &defaults_->sides);
        if (result == 0) result = TransferU16(stream, &defaults_->levels);
        if (result == 0) result = TransferU16(stream, &editorFlags);
        // A version 1 record has no export word. Reading one must not consume those two bytes,
        // which already belong to what follows.
        const bool hasExportFlags = version > 1;
        if (result == 0 && hasExportFlags) result = TransferU16(stream, &exportFlags);
        // The flags are applied once the fields have been read without error. A word of 0x22 turns
        // the grid on and the other three aids off and sets tracking mode 1; bits of aidFlags
        // outside the table keep their state.
        if (result == 0 && !writing) {
            for (const EditorFlagBit& bit : kEditorFlagBits) {
                if (editorFlags & bit.recordBit) {
                    editor_->aidFlags |= bit.aid;
                } else {
                    editor_->aidFlags &= ~bit.aid;
                }
            }
            editor_->trackingMode = (editorFlags & kRecordWorldTracking) ? 1 : 2;
            // An older record says nothing about export, so those settings stay as they are and
            // are not cleared by the zero in exportFlags.
            if (version == 2) {
                export_->colourBy = (exportFlags & 0x01) ? 1 : 0;
                export_->useExtrusions = (exportFlags & 0x02) ? 1 : 0;
            }
        }
    }
    if (result == 0 && defaults_->customColours) {
        result = defaults_->customColours->TransferColors(stream);
    }
    return result;
}

// ---- compression ----------------------------------------------------------------------------

std::int32_t K_Settings::SelectZlib(K_Stream* stream) {
    // Nothing is compressed yet: the kind is noted on the stream, and TransferCompressed looks it
    // up there, so this has to be called first.
    stream->SetCompressionKind(kCompressionZlib);
    return 0;
}

std::int32_t K_Settings::SelectGzip(K_Stream* stream) {
    stream->SetCompressionKind(kCompressionGzip);
    return 0;
}

// The file stream alone decides both the direction and the codec. `framing` is passed on when
// inflating and is not used when writing.
std::int32_t K_Settings::TransferCompressed(K_Stream* memoryStream, K_Stream* fileStream,
                                            ChunkFramingCheck* framing) {
    const std::int32_t kind = fileStream->CompressionKind();
    if (fileStream->IsWriting()) {
        if (kind == kCompressionZlib) return DeflateStreamToStream(memoryStream, fileStream);
        if (kind == kCompressionGzip) return GzipStreamToStream(memoryStream, fileStream);
        return 0;
    }
    if (kind == kCompressionZlib) return InflateStreamToStream(memoryStream, fileStream, framing);
    if (kind == kCompressionGzip) return GunzipStreamToStream(memoryStream, fileStream, framing);
    // A kind without a codec moves no bytes and still returns 0, so a caller that needs the data
    // has to check that the memory stream was really filled.
    return 0;
}

// ---- the preferences file -------------------------------------------------------------------

std::int32_t K_Settings::LoadOrSave(std::int32_t mode) {
    std::int32_t result = 0;
    if (mode == kSettingsLoad) {
        // The registry flag follows the file in both directions and is handled even if the file
        // failed. The returned result is the file's alone.
        result = LoadFile();
        ReadRegistryFlag();
    } else if (mode == kSettingsSave) {
        result = SaveFile();
        WriteRegistryFlag();
    }
    return result;
}

std::int32_t K_Settings::LoadFile() {
    K_File* file = PreferencesFile(kFileOpenOnce, kFileName, kTypeDat);
    if (!file) return 0;  // no folder: nothing to read
    std::int32_t result = file->Open();
    if (result == 0) {
        result = Transfer(file);
        if (result == 0) result = file->Close();
    } else {
        // On a first start there is usually no file, so failing to open one counts as success and
        // the settings keep the values they had.
        result = 0;  // no file: nothing to read, and no message
    }
    file->Destroy();
    return result;
}

// The new preferences go to "MZWright.TMP" first; only a whole file replaces "MZWright.DAT"
// (the old one waits as "MZWright.BAK" until the new one has its name), so a failed write never
// loses the preferences.
std::int32_t K_Settings::SaveFile() {
    constexpr std::uint32_t kTypeTmp = 0x544D5000;  // 'TMP\0'
    constexpr std::uint32_t kTypeBak = 0x42414B00;  // 'BAK\0'
    // This is opened for saving, which creates the folder if needed. It has to come before the two
    // objects below, which are opened for reading and would get null without the folder.
    K_File* fresh = PreferencesFile(kFileSaveOnce, kFileName, kTypeTmp);
    if (!fresh) return -1;
    std::int32_t result = fresh->Open();
    if (result == 0) {
        result = Transfer(fresh);
        // Closing happens after a failed transfer too, and its own failure counts, since buffered
        // data may fail to reach the disk as late as this. The first error is the one reported.
        const std::int32_t closed = fresh->Close();
        if (result == 0) result = closed;
    }
    if (result != 0) {
        // Up to here the existing preferences have not been touched, so dropping the temporary
        // file is enough.
        fresh->Delete();
        fresh->Destroy();
        return result;
    }
    K_File* old = PreferencesFile(kFileOpenOnce, kFileName, kTypeDat);
    K_File* backup = PreferencesFile(kFileOpenOnce, kFileName, kTypeBak);
    // Exists returns 0 when the file is there. On a first save there is none, and the steps that
    // move, restore and delete the old file are skipped.
    const bool hadOld = old && old->Exists() == 0;
    // A backup left by an interrupted save would occupy the name that the old file is about to
    // take.
    if (backup) backup->Delete();
    // If the old file cannot be moved aside, the result of -1 also skips the next rename, and the
    // old file stays in use under its own name.
    if (hadOld && old->Rename("MZWright.BAK") != 0) result = -1;
    if (result == 0 && fresh->Rename("MZWright.DAT") != 0) {
        result = -1;
        // The old file has already been moved aside, so it gets its name back; otherwise the next
        // load would find no preferences.
        if (hadOld) old->Rename("MZWright.DAT");
    }
    // The old file goes last, once the new one has its final name, so a complete copy exists on
    // disk at every step before this.
    if (result == 0 && hadOld) old->Delete();
    if (result != 0) fresh->Delete();
    fresh->Destroy();
    if (old) old->Destroy();
    if (backup) backup->Destroy();
    return result;
}

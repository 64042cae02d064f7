#include "app/document_read_back.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_open_refusal.h"
#include "app/document_tags.h"
#include "app/settings.h"
#include "core/alert.h"
#include "core/chunk_framing_check.h"
#include "core/file.h"
#include "core/progress.h"
#include "core/read_budget.h"
#include "model/document_growth.h"
#include "model/model_object.h"
#include "model/undo.h"

namespace {

constexpr std::int32_t kTextSize = 512;

// The alert of a save the estimate refused: the document past what one read may take, by the
// estimate of what its read holds (model/read_cost.h), which judges where File > Open's own reader
// cannot (see ReadBackCode).  Names it (`title`), what it takes and the bound.
void AlertEstimatePastBound(const ReadTake& take, const char* title) {
    char size[96];
    char bound[96];
    DescribeReadTake(take, size, sizeof size);
    DescribeReadBound(&take, bound, sizeof bound);
    // Room for the title and both figures whole.
    char text[kTextSize + sizeof size + sizeof bound];
    std::snprintf(text, sizeof text, kSavePastReadBoundAlert, title, size, bound);
    ShowAlert(text);
}

// The user's undo step outlives a document made and freed meanwhile (the one Save reads its
// file back into), whose making begins a step of its own.
class UndoStepSetAside {
public:
    UndoStepSetAside() {
        if (!gUndoStack || gUndoStack->Count() == 0) return;
        kept_ = GetUndoStep();
        const void* none = nullptr;
        gUndoStack->Set(0, &none);
    }
    ~UndoStepSetAside() {
        if (!gUndoStack || gUndoStack->Count() == 0) return;
        // The other document's step leaves the stack before it is freed, as every step does.
        K_UndoStep* other = GetUndoStep();
        gUndoStack->Set(0, &kept_);
        if (other) other->Dispose();
    }
    UndoStepSetAside(const UndoStepSetAside&) = delete;
    UndoStepSetAside& operator=(const UndoStepSetAside&) = delete;

private:
    K_UndoStep* kept_ = nullptr;
};

// The read-back ran out of the machine's memory, not out of the bound of one read: it cannot
// judge the file.
constexpr std::int32_t kReadBackShortOfMemory = -1;

// Reads the document file at `path` as File > Open does (its reader, with the budget and the
// meter of one read), into a document of its own that nothing shows and that is freed at once.
// Nothing is asked or shown meanwhile but the progress window, when open, with `progressText`.
// The transfer code File > Open would give (kReadBackShortOfMemory for a lack of the machine's
// memory); a file that is not a document is an error.
std::int32_t ReadBackCode(const char* path, const char* progressText) {
    K_File* file = NewFile(kFileDirect, kDocumentFileType, kMazewrightCreator, "", "");
    K_Path record;
    if (!file || record.SetText(path) != 0) {
        if (file) file->Destroy();
        return kTransferNoMemory;
    }
    file->SetPath(record);
    file->SetDirection(kStreamReading);
    if (file->Open() != 0) {
        file->Destroy();
        return kTransferError;
    }
    if (ProgressIsOpen()) {
        std::int32_t length = 0;
        file->GetLength(&length);
        SetProgressText1(progressText);
        SetProgressMaximum(length);
        SetProgressValue(0);
        PumpProgress();
    }
    std::int32_t code = kTransferError;
    if (LeadsWithDocumentTag(file)) {
        const UndoStepSetAside undo;
        const AlertsWithheld quiet;
        auto* document = new (std::nothrow) K_Document;
        if (!document) {
            code = kTransferNoMemory;
        } else if (document->Init() != 0) {
            code = kTransferNoMemory;
            document->Free();
        } else {
            ClearChunkBoundRefusal();
            // The budget of one read, as the document's read makes it, kept here to tell a share
            // passed from the machine's memory running out.
            ReadBudget budget(K_ModelObject::ReadLimitsOfOneRead());
            {
                const ReadBudgetScope scope(file, &budget);
                code = TransferCodeOfResult(document->ReadWrite(file), 0);
            }
            if (code == kTransferNoMemory && !budget.IsSpent()) code = kReadBackShortOfMemory;
            document->Free();
        }
    }
    file->Close();
    file->Destroy();
    return code;
}

// Whether `used` comes within a quarter of `most`: the margin that the measure, never less than
// what Open's metered read holds, leaves for what it was never checked against.
bool NearBound(std::int64_t used, std::int64_t most) {
    return used > most - most / 4;
}

}  // namespace

bool SaveReadsBack(K_Document* document) {
    // Pictures the document carries in its file are no part of the measure.
    const K_Settings* settings = document->SceneSettings();
    if (settings && settings->Export()->embedTextures) return true;
    const ReadTake take = MeasureReadTake(document->World());
    const ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    // The body a compressed document inflates to holds the lists and blocks as stored, and
    // less than a quarter of what the objects take once read.
    const std::int64_t inflated = take.attachmentBytes + take.blockBytes + take.costBytes / 4;
    return NearBound(take.costBytes, limits.memoryBytes) ||
           NearBound(take.objects, limits.objects) ||
           NearBound(take.attachmentBytes, limits.attachmentBytes) ||
           NearBound(take.blockBytes, limits.blockBytes) ||
           NearBound(inflated, limits.inflatedBytes);
}

bool OpenReadsBack(const char* path, const char* name, K_Document* document) {
    // Well under the bound the measure answers for Open: its read holds no more than that.
    if (!SaveReadsBack(document)) return true;
    char progressText[kTextSize];
    std::snprintf(progressText, sizeof progressText, "Checking: %s", name);
    const std::int32_t code = ReadBackCode(path, progressText);
    if (code == kTransferDone) return true;
    if (code == kTransferCancelled) return false;
    if (code == kReadBackShortOfMemory) {
        const ReadTake take = MeasureReadTake(document->World());
        if (ReadTakeFits(take)) return true;
        AlertEstimatePastBound(take, name);
        return false;
    }
    const std::string reason = OpenRefusalText(code, name);
    std::vector<char> text(std::strlen(kSaveRefusedByOpenAlert) + std::strlen(name) +
                           reason.size() + 1);
    std::snprintf(text.data(), text.size(), kSaveRefusedByOpenAlert, name, reason.c_str());
    ShowAlert(text.data());
    return false;
}

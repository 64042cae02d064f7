// The five pages of the Quake Object Properties dialog on their controls: each builds its
// controls into the dialog, puts the state its rules load from the target's record into them, and
// reads them back into the rules' store.
#include <cstdio>
#include <cstring>
#include <new>

#include "model/edit_target.h"
#include "quake/quake_properties_dialog.h"
#include "quake/quake_property_rules.h"
#include "quake/writer/quake_entity.h"
#include "ui/button.h"
#include "ui/edit_field.h"

namespace {

IntRect Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    return IntRect{left, top, right, bottom};
}

// 1 and the record of the target's list; 0 without a list or record.
std::int32_t FindRecord(K_EditTarget* target, QuakeEntityRecord* record) {
    // The && turns the result into 0 or 1, and a null target ends the test before Attachments() is
    // called on it.
    return target && FindQuakeRecord(target->Attachments(), record);
}

// The record a page's Store starts from: the target's, else `fallback`.
QuakeEntityRecord StoreBase(K_EditTarget* target, const QuakeEntityRecord& fallback) {
    // The result of FindRecord is dropped on purpose: with no target the copy of the fallback
    // stands. Starting from the stored record matters because each page's Store sets its own
    // fields and PutRecord then writes the whole record. What the other pages stored would be lost
    // if a page started from an empty one.
    QuakeEntityRecord record = fallback;
    FindRecord(target, &record);
    return record;
}

// Writes the whole record, not single fields, so callers get theirs from StoreBase first. A null
// target makes this a no-op.
void PutRecord(K_EditTarget* target, const QuakeEntityRecord& record) {
    if (target) StoreQuakeRecord(target->Attachments(), record);
}

// Creates a control, sets it up and hands it to the dialog, in that order: Init, bounds, text,
// then AddControl. It returns null when the allocation fails, and the helpers below test for null
// so that a page with a missing control still loads and stores. A null `text` leaves the control's
// text alone.
template <class Control>
Control* Add(K_Dialog* dialog, const IntRect& rect, const char* text) {
    auto* control = new (std::nothrow) Control;
    if (!control) return nullptr;
    control->Init();
    control->SetBounds(rect);
    if (text) control->SetText(text);
    dialog->AddControl(control);
    return control;
}

K_TextLabel* Label(K_Dialog* dialog, const IntRect& rect, const char* text) {
    return Add<K_TextLabel>(dialog, rect, text);
}

// The field is already on the dialog when its range is set. `name` goes along with the limits to
// SetRange and is not drawn as a label; pages add a Label of their own.
K_NumberField* NumberField(K_Dialog* dialog, const IntRect& rect, std::int32_t minimum,
                           std::int32_t maximum, const char* name) {
    auto* field = Add<K_NumberField>(dialog, rect, nullptr);
    if (field) field->SetRange(minimum, maximum, name);
    return field;
}

// Buttons that are given the same array belong to one group, so a page needs one array for each
// independent choice.
K_RadioButton* Radio(K_Dialog* dialog, const IntRect& rect, const char* text, K_Array* group) {
    auto* radio = Add<K_RadioButton>(dialog, rect, text);
    if (radio) radio->SetGroup(group);
    return radio;
}

void SetText(K_EditField* field, const char* text) {
    if (field) field->SetText(text);
}

// The buffer must hold kQuakeTextSize bytes. It is emptied first, so a field that could not be
// created reads as an empty string and not as whatever was left in the buffer.
void ReadText(K_EditField* field, char* buffer) {
    buffer[0] = '\0';
    if (field) field->GetText(buffer, kQuakeTextSize);
}

void SetNumber(K_NumberField* field, std::int32_t value) {
    if (field) field->SetInteger(value);
}

// Callers pass the value they loaded as `fallback`, so a field that could not be created stores
// that value back unchanged.
std::int32_t ReadNumber(K_NumberField* field, std::int32_t fallback) {
    return field ? field->GetInteger() : fallback;
}

void Enable(K_Control* control, std::int32_t flag) {
    if (control) control->SetEnabled(flag ? 1 : 0);
}

void Check(K_Button* button, std::int32_t flag) {
    if (button) button->SetCheck(flag ? 1 : 0);
}

std::int32_t Checked(K_Button* button) {
    // The conditional applies to the whole && expression, so a null button counts as unchecked.
    return button && button->GetCheck() ? 1 : 0;
}

// A list whose names depend on an entity kind; Reload remakes its window to fill it again.
class K_QuakeKindList : public K_ComboBox {
public:
    // Changes the kind without touching the window: the rows shown stay those of the old kind
    // until Reload, while RowCount answers for the new kind at once. Call this first and Reload
    // right after it.
    void SetKind(std::int32_t kind) { kind_ = kind; }
    std::int32_t Kind() const { return kind_; }
    // The highest valid row for the current kind, as rows count from 1. Pages check GetCurrent
    // against it before they store a row.
    std::int32_t RowCount() const {
        std::int32_t count = 0;
        Names(&count);
        return count;
    }
    void FillList() override {
        std::int32_t count = 0;
        // For a kind without names the pointer is null and the count 0, so the loop never reads
        // it.
        const char* const* names = Names(&count);
        for (std::int32_t i = 0; i < count; ++i)
            AddString(names[i]);
    }
    // Takes the list off the dialog and puts it back, so that its new window lists the kind's
    // names; then selects `row` (0: none).
    void Reload(K_Dialog* dialog, std::int32_t row) {
        dialog->RemoveControl(this);
        // Set while the list is off the dialog, so the row is already in place when AddControl
        // puts the list back.
        value_ = row;
        dialog->AddControl(this);
    }

protected:
    // Implementations must write `count` on each call, 0 included, because FillList loops up to
    // it.
    virtual const char* const* Names(std::int32_t* count) const = 0;

    std::int32_t kind_ = 0;
};

// Takes its names from the same function that LoadInteractionPage uses to check the stored sound,
// so the rows shown and the rows accepted stay in step.
class K_QuakeSoundList : public K_QuakeKindList {
protected:
    const char* const* Names(std::int32_t* count) const override {
        return QuakeSoundNames(kind_, count);
    }
};

// Shares QuakeLightStyleNames with LoadAttributesPage and StoreAttributesPage, so a row means the
// same style in the list and in the rules.
class K_QuakeStyleList : public K_QuakeKindList {
protected:
    const char* const* Names(std::int32_t* count) const override {
        return QuakeLightStyleNames(kind_, count);
    }
};

// ---- Object page -------------------------------------------------------------------------------

class K_QuakeObjectPage;

// Passes a new choice on to its page through a plain pointer. The page clears that pointer in its
// Free, because the list belongs to the dialog and may still be there when the page is gone.
class K_QuakeClassList : public K_ComboBox {
public:
    void SetPage(K_QuakeObjectPage* page) { page_ = page; }
    void ClearLink() { page_ = nullptr; }
    // Adds the rows in order from 1, so that the list's current row can be used directly as a
    // class row.
    void FillList() override {
        for (std::int32_t row = 1; row <= kQuakeClassRowCount; ++row)
            AddString(QuakeClassRowName(row));
    }
    void ChoiceChanged() override;

private:
    K_QuakeObjectPage* page_ = nullptr;
};

// A spawn-flag radio button: a click checks it and unchecks the others of its pair or column,
// as the page's layout groups them.
class K_SpawnFlagRadio : public K_RadioButton {
public:
    // Keeps the pointers without copying the arrays, so both must outlive the button. This has to
    // run before the first click, since Click reads both arrays without a null test.
    void SetSiblings(K_SpawnFlagRadio* const* radios, const std::int32_t* secondGroup,
                     std::int32_t index) {
        radios_ = radios;
        secondGroup_ = secondGroup;
        index_ = index;
    }
    void Click() override {
        SetCheck(1);
        // Buttons with an equal second-group value exclude each other. For kind 74, radios 2 and 3
        // have the value 0 and radios 5 and 6 have 1: a click on 6 unchecks 5 and leaves the
        // choice between 2 and 3 alone.
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
            if (i != index_ && radios_[i] && secondGroup_[i] == secondGroup_[index_])
                radios_[i]->SetCheck(0);
    }

private:
    K_SpawnFlagRadio* const* radios_ = nullptr;
    const std::int32_t* secondGroup_ = nullptr;
    std::int32_t index_ = 0;
};

// Each spawn-flag slot has a check box and a radio button at the same place, and the kind's layout
// shows at most one of the two. Load and ClassChosen fill state_ through the rules and ShowState
// carries it to the controls; Store goes the other way through ReadState. Changing the class swaps
// controls in and out of the dialog, so the page tracks which of them the dialog holds.
class K_QuakeObjectPage : public K_QuakePropertyPage {
public:
    void Free() override {
        // The spawn-flag controls off the dialog are the page's to free.
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i) {
            // The placed flag decides who owns a control: while it is 1 the dialog does, and
            // freeing the control here as well would free it twice.
            if (checks_[i] && !checkPlaced_[i]) checks_[i]->Free();
            if (radios_[i] && !radioPlaced_[i]) radios_[i]->Free();
        }
        // The list must still exist at this point. Cutting the link before the base class frees
        // the page keeps a later choice change from reaching a freed page.
        if (classList_) classList_->ClearLink();
        K_QuakePropertyPage::Free();
    }

    void Build(K_QuakePropertiesDialog* dialog) override {
        K_QuakePropertyPage::Build(dialog);
        Label(dialog, Box(5, 32, 60, 50), "Class");
        // The rectangle reaches down to 250, across the fields below, because the height of a
        // Win32 combo box includes its dropped-down list.
        classList_ = Add<K_QuakeClassList>(dialog, Box(75, 30, 250, 250), nullptr);
        if (classList_) classList_->SetPage(this);
        Label(dialog, Box(5, 62, 70, 80), "Object Name");
        name_ = Add<K_EditField>(dialog, Box(75, 60, 250, 80), nullptr);
        commentLabel_ = Label(dialog, Box(5, 102, 60, 115), "Comment");
        comment_ = Add<K_LongLineField>(dialog, Box(75, 100, 250, 120), nullptr);
        Label(dialog, Box(5, 130, 250, 150),
              "This item will show up on the following skill levels");
        const char* skills[4] = {"Beginner", "Intermediate", "Advanced", "Deathmatch"};
        for (std::int32_t i = 0; i < 4; ++i) {
            // Two columns and two rows, filled row by row: box 3 lands at left 80, top 175.
            const std::int32_t left = i % 2 ? 80 : 5, top = i < 2 ? 150 : 175;
            skills_[i] = Add<K_CheckBox>(dialog, Box(left, top, left + 75, top + 20), skills[i]);
        }
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i) {
            // Slots are 20 units apart, so slot 2 spans 80 to 95. Both controls of a slot get this
            // same rectangle.
            const IntRect rect = Box(260, 40 + 20 * i, 540, 55 + 20 * i);
            char label[kSpawnLabelSize];
            std::snprintf(label, sizeof label, "Spawnflag %d", i);
            checks_[i] = Add<K_CheckBox>(dialog, rect, label);
            radios_[i] = Add<K_SpawnFlagRadio>(dialog, rect, label);
            // Add has just put the control on the dialog, so the flag starts at 1 for each control
            // that exists. Place and Free both rely on it.
            checkPlaced_[i] = checks_[i] != nullptr;
            radioPlaced_[i] = radios_[i] != nullptr;
        }
        // The buttons get a pointer into state_. Load assigns a new value to state_ in place, so
        // the pointer stays good and a new layout's grouping takes effect without another call.
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i)
            if (radios_[i]) radios_[i]->SetSiblings(radios_, state_.spawn.radioSecondGroup, i);
    }

    void Load(K_EditTarget* target) override {
        // Without a target or an attachment list the page keeps the state and controls it had.
        if (!target || !target->Attachments()) return;
        QuakeEntityRecord record{};
        const bool has = FindRecord(target, &record) != 0;
        state_ = LoadObjectPage(has ? &record : nullptr, target->RigidFlag());
        // Row 0 means that the record's kind has no row in the list, so no class is selected. The
        // kind itself is kept in state_ for Store.
        if (classList_) classList_->SetCurrent(state_.classRow);
        SetText(name_, state_.name);
        SetText(comment_, state_.comment);
        for (std::int32_t i = 0; i < 4; ++i)
            Check(skills_[i], state_.skills[i]);
        ShowState();
        // ShowState does not touch the class list, so its enabling from the target's rigid flag is
        // done here.
        Enable(classList_, state_.classListEnabled);
    }

    void Store(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        // Refreshes state_ from the controls but leaves keptKind and keptSpawnFlags as Load set
        // them, which StoreObjectPage needs for a kind without a row.
        ReadState();
        // A target without a record starts from the dialog's default record here, where the other
        // pages start from a zeroed one.
        QuakeEntityRecord record = StoreBase(target, DialogDefaultQuakeRecord());
        StoreObjectPage(state_, &record);
        PutRecord(target, record);
    }

    void Settle() override {
        if (!pendingChoice_) return;
        // Cleared before the controls change, so a nested call to Settle returns at once.
        pendingChoice_ = 0;
        ShowState();
    }

    // A new choice in the class list: the controls change when the dialog can change them.
    void ClassChosen(std::int32_t row) {
        // Must come before the new layout: ReadState goes by the shown flags of the old one, and
        // ChooseQuakeClassRow then replaces those flags and clears the states.
        ReadState();
        ChooseQuakeClassRow(&state_, row);
        pendingChoice_ = 1;
        if (dialog_) {
            // When the dialog cannot add or remove controls at this moment, state_ already holds
            // the new class and pendingChoice_ stays 1 until Settle is called.
            if (dialog_->CanChangeControls())
                Settle();
            else
                dialog_->Invalidate();
        }
    }

    K_QuakeClassList* ClassList() const { return classList_; }

private:
    // The page's fields from the controls (the spawn-flag states of the controls shown).
    void ReadState() {
        if (classList_) {
            const std::int32_t row = classList_->GetCurrent();
            // A row outside the list becomes 0. ObjectPageKind then answers with the kept kind if
            // there is one, else with plain geometry.
            state_.classRow = row >= 1 && row <= kQuakeClassRowCount ? row : 0;
        }
        ReadText(name_, state_.name);
        ReadText(comment_, state_.comment);
        for (std::int32_t i = 0; i < 4; ++i)
            state_.skills[i] = Checked(skills_[i]);
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i) {
            // Controls that are not shown are skipped, because what they hold does not belong to
            // the current kind.
            if (state_.spawn.checkShown[i]) state_.spawn.checkChecked[i] = Checked(checks_[i]);
            if (state_.spawn.radioShown[i]) state_.spawn.radioChecked[i] = Checked(radios_[i]);
        }
    }

    // The spawn-flag controls off the dialog, then the kind's shown, enabled, labelled and set;
    // the comment label and the enabling of the name and skills.
    void ShowState() {
        const SpawnFlagControls& spawn = state_.spawn;
        // Goes through all slots, including those whose visibility does not change, since labels
        // and check marks can differ between two kinds that use the same slot.
        for (std::int32_t i = 0; i < kSpawnControlCount; ++i) {
            Place(checks_[i], &checkPlaced_[i], spawn.checkShown[i], spawn.checkLabel[i],
                  spawn.checkChecked[i]);
            Place(radios_[i], &radioPlaced_[i], spawn.radioShown[i], spawn.radioLabel[i],
                  spawn.radioChecked[i]);
        }
        if (commentLabel_) {
            commentLabel_->SetText(state_.commentLabel);
            if (dialog_) dialog_->Invalidate();
        }
        Enable(name_, state_.nameEnabled);
        for (K_CheckBox* box : skills_)
            Enable(box, state_.skillsEnabled);
    }

    // Takes the control off the dialog, updates it there and puts it back if it is shown. A hidden
    // control leaves with its flag at 0 and from then on belongs to the page, which frees it in
    // Free.
    void Place(K_Button* control, std::int32_t* placed, std::int32_t shown, const char* label,
               std::int32_t checked) {
        if (!control || !dialog_) return;
        // The flag guards against removing a control that the dialog does not hold, as happens
        // when a slot stays hidden over two changes of class.
        if (*placed) dialog_->RemoveControl(control);
        *placed = 0;
        control->SetText(label);
        control->SetCheck(checked);
        if (!shown) return;
        dialog_->AddControl(control);
        *placed = 1;
        // Enabling comes last, once the control is back on the dialog.
        control->SetEnabled(1);
    }

    // The page's working copy. The radio buttons point into its spawn part, so it must stay a
    // member at a fixed address.
    ObjectPageState state_;
    // 1 from the choice of a class until ShowState has brought the controls into line with it.
    std::int32_t pendingChoice_ = 0;
    K_QuakeClassList* classList_ = nullptr;
    K_EditField* name_ = nullptr;
    K_TextLabel* commentLabel_ = nullptr;
    K_EditField* comment_ = nullptr;
    K_CheckBox* skills_[4] = {};
    K_CheckBox* checks_[kSpawnControlCount] = {};
    K_SpawnFlagRadio* radios_[kSpawnControlCount] = {};
    // 1 while the dialog holds the control of that slot, 0 while the page does; radioPlaced_ works
    // the same way for the radio buttons.
    std::int32_t checkPlaced_[kSpawnControlCount] = {};
    std::int32_t radioPlaced_[kSpawnControlCount] = {};
};

// Defined down here because it calls into K_QuakeObjectPage, which is only declared where the list
// class stands.
void K_QuakeClassList::ChoiceChanged() {
    K_ComboBox::ChoiceChanged();
    if (page_) page_->ClassChosen(GetCurrent());
}

// ---- Attributes page ---------------------------------------------------------------------------

class K_QuakeAttributesPage : public K_QuakePropertyPage {
public:
    void Build(K_QuakePropertiesDialog* dialog) override {
        K_QuakePropertyPage::Build(dialog);
        // One array ties the four angle modes together. The light buttons further down get an
        // array of their own, so choosing a light state leaves the angle mode alone.
        K_Array* modes = NewArray(0, kPointerSize, 4);
        angleRadio_ = Radio(dialog, Box(5, 50, 60, 65), "Angle", modes);
        angle_ = NumberField(dialog, Box(60, 50, 120, 65), 0, 360, "Angle");
        Label(dialog, Box(130, 50, 170, 65), "Degrees");
        up_ = Radio(dialog, Box(5, 70, 60, 85), "Up", modes);
        down_ = Radio(dialog, Box(5, 90, 60, 105), "Down", modes);
        mangleRadio_ = Radio(dialog, Box(5, 110, 65, 125), "Mangle", modes);
        const char* names[3] = {"Pitch", "Yaw", "Roll"};
        // The three fields stand side by side, 35 units apart and 30 wide: yaw, with i = 1, spans
        // 105 to 135.
        for (std::int32_t i = 0; i < 3; ++i)
            mangle_[i] =
                NumberField(dialog, Box(70 + 35 * i, 110, 100 + 35 * i, 125), 0, 360, names[i]);
        Label(dialog, Box(175, 110, 250, 125), "pitch yaw roll");
        Label(dialog, Box(5, 130, 60, 145), "Speed");
        speed_ = NumberField(dialog, Box(65, 130, 120, 145), 0, 1000, "Speed");
        Label(dialog, Box(5, 150, 60, 165), "Wait");
        wait_ = NumberField(dialog, Box(65, 150, 120, 165), 0, 100, "Wait");
        Label(dialog, Box(125, 150, 170, 165), "Seconds");
        // Kept in a member, unlike the other labels, because Load changes its text to "Count" for
        // the trigger counter.
        lipLabel_ = Label(dialog, Box(5, 170, 60, 185), "Lip");
        lip_ = NumberField(dialog, Box(65, 170, 120, 185), -800, 800, "Lip");
        Label(dialog, Box(5, 190, 60, 205), "Brightness");
        brightness_ = NumberField(dialog, Box(65, 190, 120, 205), 0, 1000, "Brightness");
        Label(dialog, Box(250, 50, 285, 65), "Style");
        style_ = Add<K_QuakeStyleList>(dialog, Box(290, 50, 420, 165), nullptr);
        Label(dialog, Box(250, 75, 285, 90), "Health");
        health_ = NumberField(dialog, Box(290, 75, 350, 90), 0, 200, "Health");
        Label(dialog, Box(250, 95, 285, 110), "Height");
        height_ = NumberField(dialog, Box(290, 95, 350, 110), -800, 800, "Height");
        Label(dialog, Box(250, 115, 285, 130), "Delay");
        delay_ = NumberField(dialog, Box(290, 115, 350, 130), 0, 100, "Delay");
        Label(dialog, Box(355, 115, 400, 130), "Seconds");
        K_Array* lights = NewArray(0, kPointerSize, 2);
        lightOn_ = Radio(dialog, Box(250, 135, 410, 150), "Light Starts On", lights);
        lightOff_ = Radio(dialog, Box(250, 155, 410, 170), "Light Starts Off", lights);
    }

    void Load(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        QuakeEntityRecord record{};
        const bool has = FindRecord(target, &record) != 0;
        state_ = LoadAttributesPage(has ? &record : nullptr);
        // For a stored record the mode has been forced into the valid range, so exactly one of
        // these four buttons ends up checked.
        Check(angleRadio_, state_.angleMode == kAngleModeAngle);
        Check(down_, state_.angleMode == kAngleModeDown);
        Check(up_, state_.angleMode == kAngleModeUp);
        Check(mangleRadio_, state_.angleMode == kAngleModeMangle);
        SetNumber(angle_, state_.angle);
        for (std::int32_t i = 0; i < 3; ++i)
            SetNumber(mangle_[i], state_.mangle[i]);
        SetNumber(speed_, state_.speed);
        SetNumber(wait_, state_.wait);
        SetNumber(lip_, state_.lip);
        SetNumber(brightness_, state_.brightness);
        SetNumber(health_, state_.health);
        SetNumber(height_, state_.height);
        SetNumber(delay_, state_.delay);
        if (style_) {
            // The kind has to be set before Reload, which fills the list by it and then selects a
            // row of that kind.
            style_->SetKind(state_.kind);
            style_->Reload(dialog_, state_.styleRow);
        }
        Check(lightOn_, !state_.lightOff);
        Check(lightOff_, state_.lightOff);
        if (lipLabel_) lipLabel_->SetText(state_.lipLabel);
        Enable(angleRadio_, state_.angleEnabled);
        Enable(angle_, state_.angleEnabled);
        // Up and Down have an enable flag of their own: monsters can take an angle but not these
        // two directions.
        Enable(up_, state_.upDownEnabled);
        Enable(down_, state_.upDownEnabled);
        Enable(mangleRadio_, state_.mangleEnabled);
        for (K_NumberField* field : mangle_)
            Enable(field, state_.mangleEnabled);
        Enable(speed_, state_.speedEnabled);
        Enable(wait_, state_.waitEnabled);
        Enable(lip_, state_.lipEnabled);
        Enable(brightness_, state_.lightEnabled);
        Enable(lightOn_, state_.lightEnabled);
        Enable(lightOff_, state_.lightEnabled);
        // Comes after Reload, which gives the list a new window.
        Enable(style_, state_.styleEnabled);
        Enable(health_, state_.healthEnabled);
        Enable(height_, state_.heightEnabled);
        Enable(delay_, state_.delayEnabled);
    }

    void Store(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        // The first checked button in this order wins, and no checked button at all counts as
        // Mangle.
        state_.angleMode = Checked(angleRadio_) ? kAngleModeAngle
                           : Checked(down_)     ? kAngleModeDown
                           : Checked(up_)       ? kAngleModeUp
                                                : kAngleModeMangle;
        state_.angle = ReadNumber(angle_, state_.angle);
        for (std::int32_t i = 0; i < 3; ++i)
            state_.mangle[i] = ReadNumber(mangle_[i], state_.mangle[i]);
        state_.speed = ReadNumber(speed_, state_.speed);
        state_.wait = ReadNumber(wait_, state_.wait);
        state_.lip = ReadNumber(lip_, state_.lip);
        state_.brightness = ReadNumber(brightness_, state_.brightness);
        state_.health = ReadNumber(health_, state_.health);
        state_.height = ReadNumber(height_, state_.height);
        state_.delay = ReadNumber(delay_, state_.delay);
        if (style_) {
            const std::int32_t row = style_->GetCurrent();
            // Row 0 tells StoreAttributesPage that the list shows no valid style, and for a light
            // the loaded style is then kept.
            state_.styleRow = row >= 1 && row <= style_->RowCount() ? row : 0;
        }
        // Looks at the On button alone, so the light is stored as off when neither button is
        // checked.
        state_.lightOff = Checked(lightOn_) ? 0 : 1;
        QuakeEntityRecord record = StoreBase(target, QuakeEntityRecord{});
        StoreAttributesPage(state_, &record);
        PutRecord(target, record);
    }

private:
    // Besides the field values this holds the kind and the kept style from Load, which have no
    // control of their own. Store needs both, so Load has to come first.
    AttributesPageState state_;
    K_RadioButton* angleRadio_ = nullptr;
    K_RadioButton* up_ = nullptr;
    K_RadioButton* down_ = nullptr;
    K_RadioButton* mangleRadio_ = nullptr;
    K_NumberField* angle_ = nullptr;
    K_NumberField* mangle_[3] = {};
    K_NumberField* speed_ = nullptr;
    K_NumberField* wait_ = nullptr;
    K_TextLabel* lipLabel_ = nullptr;
    K_NumberField* lip_ = nullptr;
    K_NumberField* brightness_ = nullptr;
    K_QuakeStyleList* style_ = nullptr;
    K_NumberField* health_ = nullptr;
    K_NumberField* height_ = nullptr;
    K_NumberField* delay_ = nullptr;
    K_RadioButton* lightOn_ = nullptr;
    K_RadioButton* lightOff_ = nullptr;
};

// ---- Interaction page --------------------------------------------------------------------------

class K_QuakeInteractionPage : public K_QuakePropertyPage {
public:
    void Build(K_QuakePropertiesDialog* dialog) override {
        K_QuakePropertyPage::Build(dialog);
        Label(dialog, Box(5, 50, 65, 65), "Target Object:");
        target_ = Add<K_EditField>(dialog, Box(65, 50, 200, 65), nullptr);
        Label(dialog, Box(5, 70, 60, 85), "Kill");
        kill_ = Add<K_EditField>(dialog, Box(65, 70, 200, 85), nullptr);
        Label(dialog, Box(5, 90, 60, 105), "Damage");
        damage_ = NumberField(dialog, Box(65, 90, 120, 105), 0, 800, "Damage");
        Label(dialog, Box(5, 110, 60, 125), "Sound");
        // Built before the kind is known; Load sets the kind and reloads the list.
        sound_ = Add<K_QuakeSoundList>(dialog, Box(65, 110, 220, 195), nullptr);
        Label(dialog, Box(5, 135, 60, 150), "Message");
        message_ = Add<K_LongLineField>(dialog, Box(65, 135, 200, 150), nullptr);
        Label(dialog, Box(5, 155, 60, 170), "Map");
        map_ = Add<K_EditField>(dialog, Box(65, 155, 200, 170), nullptr);
    }

    void Load(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        QuakeEntityRecord record{};
        const bool has = FindRecord(target, &record) != 0;
        state_ = LoadInteractionPage(has ? &record : nullptr);
        SetText(target_, state_.target);
        SetText(kill_, state_.killTarget);
        SetText(map_, state_.map);
        SetText(message_, state_.message);
        SetNumber(damage_, state_.damage);
        if (sound_) {
            // The same order as for the style list: kind first, then Reload with the row that
            // LoadInteractionPage worked out for it.
            sound_->SetKind(state_.kind);
            sound_->Reload(dialog_, state_.soundRow);
        }
        Enable(target_, state_.targetEnabled);
        Enable(kill_, state_.killEnabled);
        Enable(message_, state_.messageEnabled);
        Enable(damage_, state_.damageEnabled);
        Enable(sound_, state_.soundEnabled);
        Enable(map_, state_.mapEnabled);
    }

    void Store(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        ReadText(target_, state_.target);
        ReadText(kill_, state_.killTarget);
        ReadText(map_, state_.map);
        ReadText(message_, state_.message);
        state_.damage = ReadNumber(damage_, state_.damage);
        if (sound_) {
            const std::int32_t row = sound_->GetCurrent();
            // Row 0 makes StoreInteractionPage leave the record's sound as it is, provided the
            // kind has sounds at all.
            state_.soundRow = row >= 1 && row <= sound_->RowCount() ? row : 0;
        }
        QuakeEntityRecord record = StoreBase(target, QuakeEntityRecord{});
        StoreInteractionPage(state_, &record);
        PutRecord(target, record);
    }

private:
    // Keeps the kind from Load, which both RowCount's limit in Store and the sound rule depend on.
    InteractionPageState state_;
    K_EditField* target_ = nullptr;
    K_EditField* kill_ = nullptr;
    K_NumberField* damage_ = nullptr;
    K_QuakeSoundList* sound_ = nullptr;
    K_EditField* message_ = nullptr;
    K_EditField* map_ = nullptr;
};

// ---- Help page ---------------------------------------------------------------------------------

class K_QuakeHelpPage : public K_QuakePropertyPage {
public:
    // This page shows text and has nothing to write back, so it overrides Build and Load but not
    // Store.
    void Build(K_QuakePropertiesDialog* dialog) override {
        K_QuakePropertyPage::Build(dialog);
        text_ = Add<K_ReadOnlyTextField>(dialog, Box(5, 50, 260, 200), nullptr);
    }
    void Load(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        QuakeEntityRecord record{};
        // A target without a record is treated as plain geometry, as on the other pages.
        const std::int32_t kind = FindRecord(target, &record) ? record.entityKind : kQuakeGeometry;
        SetText(text_, QuakeHelpText(kind));
    }

private:
    K_ReadOnlyTextField* text_ = nullptr;
};

// ---- Advanced page -----------------------------------------------------------------------------

class K_QuakeAdvancedPage : public K_QuakePropertyPage {
public:
    void Build(K_QuakePropertiesDialog* dialog) override {
        K_QuakePropertyPage::Build(dialog);
        Label(dialog, Box(5, 30, 260, 45), "Geometry Options");
        K_Array* group = NewArray(0, kPointerSize, 4);
        // The order is fixed: Load checks button i when state_.geometry equals i, so these names
        // must follow the values of the geometry constants.
        const char* names[3] = {"Hollow Geometry: Expand In", "Hollow Geometry: Expand Out",
                                "Solid Geometry"};
        for (std::int32_t i = 0; i < 3; ++i)
            geometry_[i] = Radio(dialog, Box(25, 50 + 20 * i, 260, 65 + 20 * i), names[i], group);
        custom_ = Add<K_CheckBox>(dialog, Box(5, 120, 260, 135), "Custom object has Geometry");
    }

    void Load(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        QuakeEntityRecord record{};
        const bool has = FindRecord(target, &record) != 0;
        state_ = LoadAdvancedPage(has ? &record : nullptr, target->RigidFlag());
        for (std::int32_t i = 0; i < 3; ++i) {
            // Sets all three buttons, so a mark left from the previous target is cleared too.
            Check(geometry_[i], state_.geometry == i);
            Enable(geometry_[i], state_.geometryEnabled);
        }
        Check(custom_, state_.customHasGeometry);
        Enable(custom_, state_.customEnabled);
    }

    void Store(K_EditTarget* target) override {
        if (!target || !target->Attachments()) return;
        // With neither hollow button checked the result is solid, which is also what
        // LoadAdvancedPage falls back to.
        state_.geometry = Checked(geometry_[0])   ? kGeometryExpandIn
                          : Checked(geometry_[1]) ? kGeometryExpandOut
                                                  : kGeometrySolid;
        state_.customHasGeometry = Checked(custom_);
        QuakeEntityRecord record = StoreBase(target, QuakeEntityRecord{});
        StoreAdvancedPage(state_, &record);
        PutRecord(target, record);
    }

private:
    AdvancedPageState state_;
    K_RadioButton* geometry_[3] = {};
    K_CheckBox* custom_ = nullptr;
};

}  // namespace

// The default case makes the Object page, so an unknown number yields that page and not null. Null
// comes back only when the allocation fails.
K_QuakePropertyPage* K_QuakePropertyPage::New(std::int32_t number) {
    switch (number) {
        case kQuakeAttributesPage:
            return new (std::nothrow) K_QuakeAttributesPage;
        case kQuakeInteractionPage:
            return new (std::nothrow) K_QuakeInteractionPage;
        case kQuakeHelpPage:
            return new (std::nothrow) K_QuakeHelpPage;
        case kQuakeAdvancedPage:
            return new (std::nothrow) K_QuakeAdvancedPage;
        default:
            return new (std::nothrow) K_QuakeObjectPage;
    }
}

// K_Vrml1Writer: set-up, output primitives, the header with its lights and camera, the trailer,
// and the export command's set-up of the writer.
#include "export/vrml1_writer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "app/document.h"
#include "app/scene_host.h"
#include "core/result.h"
#include "core/stream.h"
#include "export/vrml_scene.h"
#include "model/light.h"
#include "model/model_object.h"
#include "quake/export_command.h"

std::int32_t gTexCoordDefCounter = 0;
std::int32_t gEmbeddedTextureCounter = 0;

namespace {

constexpr char kBanner[] =
    "Torvex Sitecaster 2.0\n"
    "VRML Export Filter\n"
    "Written by Mazewright, the Quake level editor";

// A light's or the background's channel as the text shows it: the high byte over 256.
double ChannelValue(std::uint16_t channel) {
    // The shift drops the low byte: 32768 gives 128 / 256 = 0.5, and 65535 gives 255 / 256, which
    // "%1.1f" prints as 1.0.
    return (channel >> 8) / 256.0;
}

bool OutsideTolerance(double angle) {
    return angle > 0.0001 || angle < -0.0001;
}

}  // namespace

double Vrml1MetersPerUnit(std::int32_t unitCode) {
    // Codes 1 to 4 are lengths of 1, 12, 36 and 63360 inches at 39.37 inches to the metre, so code
    // 2 gives about 0.3048. Codes 5 to 8 are already metric.
    switch (unitCode) {
        case 1:
            return 1.0 / 39.37;
        case 2:
            return 12.0 / 39.37;
        case 3:
            return 36.0 / 39.37;
        case 4:
            return 63360.0 / 39.37;
        case 5:
            return 0.001;
        case 6:
            return 0.01;
        case 7:
            return 1.0;
        case 8:
            return 1000.0;
        default:
            return 1.0;
    }
}

// Adds only the backslashes; the caller writes the surrounding quotes. The text a"b becomes a\"b.
std::string Vrml1String(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted;
}

std::string Vrml1Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatExportText(format, arguments);
    va_end(arguments);
    // A value that rounds to zero is written without its sign.
    for (std::size_t at = text.find("-0"); at != std::string::npos; at = text.find("-0", at + 1)) {
        // Only a sign at the start of the text or after a blank or tab begins a number; an
        // exponent as in "1e-05" is left alone.
        if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '\t') continue;
        std::size_t end = at + 1;
        while (end < text.size() && (text[end] == '0' || text[end] == '.'))
            ++end;
        // The scan has passed all zeros and points. In "-0.0000" it meets no digit from 1 to 9, so
        // the sign goes; in "-0.0500" it stops at the 5 and the sign stays.
        if (end == text.size() || text[end] < '1' || text[end] > '9') text.erase(at, 1);
    }
    return text;
}

// ---- output ----

void K_Vrml1Writer::Put(const std::string& text) {
    PutExportText(output_, text, &writeFailure_);
}

void K_Vrml1Writer::Indented(const std::string& text) {
    for (std::int32_t i = 0; i < level_; ++i)
        Put("\t");
    Put(text);
}

// The line brings its own brace and newline. The level rises only afterwards, so the node's
// contents are indented and its first line is not. With step_ 0 the level does not move.
void K_Vrml1Writer::OpenNode(const std::string& line) {
    Indented(line);
    level_ += step_;
}

// Pairs with one OpenNode; the level drops first so that the brace lines up with the node's
// opening line.
void K_Vrml1Writer::CloseNode() {
    level_ -= step_;
    Indented("}\n");
}

// ---- set-up ----

void K_Vrml1Writer::SetOptions(K_ExportSettings* settings) {
    settings_ = settings;
    embeddedNames_.clear();
    // Without settings the texture mode and format keep their earlier values, but the embedded
    // names are already gone.
    if (!settings) return;
    textureMode_ = settings->publishTextures ? kPublishedTextures : kNoTextures;
    SetSkipOpaqueFeatures(settings->skipOpaqueFeatures);
    textureFormat_ = settings->publishTexturesAs;
}

void K_Vrml1Writer::SetNavigation(std::int32_t viewHeight, std::int32_t lens) {
    viewHeight_ = viewHeight;
    lens_ = lens;
}

// ---- header and trailer ----

std::int32_t K_Vrml1Writer::WriteHeader(K_Stream*, std::int32_t, double) {
    metersPerUnit_ = Vrml1MetersPerUnit(unitCode_);
    step_ = settings_ && settings_->optimiseSpaces ? 0 : 1;
    // Cleared so that a failure of an earlier export with this writer is not answered for this
    // one.
    writeFailure_ = textureFailure_ = 0;
    level_ = 0;
    Put("#VRML V1.0 ascii\n");
    Put("\n");
    OpenNode("Separator {\n");
    Indented(std::string("Info { string \"") + kBanner + "\"}\n");
    Put("\n");
    WriteLights();
    WriteCamera();
    OpenNode("ShapeHints {\n");
    Indented("vertexOrdering\tCLOCKWISE\n");
    Indented("shapeType\tSOLID\n");
    CloseNode();
    Put("\n");
    OpenNode("Transform {\n");
    Indented("translation 0 0 0\n");
    Indented("scaleFactor 1.0 1.0 1.0\n");
    CloseNode();
    Put("\n");
    published_.clear();
    textureFileCounter_ = 1;
    overwriteChoice_ = 0;
    // The outer Separator is still open, yet objects start at column 0. WriteTrailer then lowers
    // the level to -1, at which Indented writes no tabs.
    level_ = 0;
    objectCounter_ = 0;
    return 0;
}

std::int32_t K_Vrml1Writer::WriteTrailer() {
    level_ -= step_;
    Indented("}\n");
    published_.clear();
    textureFileCounter_ = 1;
    embeddedNames_.clear();
    // A failed write of the text comes before a failed texture file when both happened.
    return WriteFailure();
}

void K_Vrml1Writer::WriteLights() {
    // VRML 1.0 has no background node, so the colour travels as the string of a named Info node.
    OpenNode("DEF BackgroundColor Info{\n");
    Indented("");
    Put(Vrml1Format("string \" %1.1f %1.1f %1.1f \"\n", ChannelValue(background_.red),
                    ChannelValue(background_.green), ChannelValue(background_.blue)));
    CloseNode();
    Put("\n");
    const std::int32_t count = lights_ ? lights_->Count() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const K_Light* light = lights_->GetAt(i);
        if (!light) continue;
        // Every light is written on: a light switched off in the editor still lights the file.
        OpenNode("DirectionalLight {\n");
        Indented("on         TRUE\n");
        Indented("");
        Put(Vrml1Format("intensity  %1.1f \n", light->Intensity() / 256.0));
        const RgbColor colour = light->Colour();
        Indented("");
        Put(Vrml1Format("color      %1.1f %1.1f %1.1f\n", ChannelValue(colour.red),
                        ChannelValue(colour.green), ChannelValue(colour.blue)));
        const std::int16_t* d = light->Direction();
        Indented("");
        // The point mapping (x, z, -y) with every sign turned: a stored direction (1, 2, 3) is
        // written as -1 -3 2.
        Put(Vrml1Format("direction  %d %d %d\n", -d[0], -d[2], static_cast<int>(d[1])));
        CloseNode();
        Put("\n");
    }
}

// Needs metersPerUnit_, which WriteHeader sets before calling this. Position and angles are held
// in 65536ths: 98304 stands for 1.5.
void K_Vrml1Writer::WriteCamera() {
    const double k = metersPerUnit_;
    const double px = viewPosition_.x / 65536.0, py = viewPosition_.y / 65536.0,
                 pz = viewPosition_.z / 65536.0;
    const double roll = viewOrientation_.x / 65536.0, pitch = viewOrientation_.y / 65536.0,
                 heading = viewOrientation_.z / 65536.0;
    OpenNode("PerspectiveCamera {\n");
    Indented("");
    Put(Vrml1Format("position %.4lf %.4lf %.4lf \n", px * k, pz * k, -py * k));
    if (OutsideTolerance(pitch)) {
        Indented("");
        Put(Vrml1Format("orientation 1 0 0  %.4lf \n", pitch));
    }
    if (OutsideTolerance(heading)) {
        Indented("");
        Put(Vrml1Format("orientation 0 1 0  %.4lf \n", heading));
    }
    if (OutsideTolerance(roll)) {
        Indented("");
        Put(Vrml1Format("orientation 0 0 1  %.4lf \n", -roll));
    }
    Indented("focalDistance  5 \n");
    // A lens of 0 sees half a turn.
    const double half =
        lens_ != 0 ? std::atan((viewHeight_ / 2.0) / lens_) : std::atan2(viewHeight_ / 2.0, 0.0);
    Indented("");
    Put(Vrml1Format("heightAngle %3.4f \n", 2.0 * half));
    CloseNode();
    Put("\n");
}

// ---- the export command's set-up ----

std::int32_t WriteVrml1Scene(K_SceneHost* host, K_Stream* file) {
    // This function owns the writer and disposes of it whatever the result; when it cannot be
    // allocated, nothing is written.
    auto* writer = new (std::nothrow) K_Vrml1Writer;
    if (!writer) return kResultNoObject;
    const std::int32_t result = WriteVrml1Scene(host, file, writer);
    writer->Dispose();
    return result;
}

std::int32_t WriteVrml1Scene(K_SceneHost* host, K_Stream* file, K_Vrml1Writer* writer) {
    // Without a navigation section the writer keeps its view height and lens, and without a world
    // its background colour.
    return WriteVrmlScene(host, file, writer, [writer](K_Settings* settings, K_ModelObject* world) {
        if (const auto* navigation =
                settings ? settings->SectionAs<K_NavigationSettings>(kSettingsNavigation) : nullptr)
            writer->SetNavigation(navigation->aspectV, navigation->lens);
        if (world) writer->SetBackgroundColor(world->GetColour(0));
    });
}

void InstallVrmlWriters() {
    // WriteVrml1Scene is overloaded, so the setter's parameter type decides which of the two is
    // stored.
    SetVrml1SceneWriter(WriteVrml1Scene);
}

/*
 * Parses VRML 1.0 and 2.0 text against a table of known nodes and fields, collecting errors and
 * counts in a VrmlCheck, and lets tests run outside tools over the written files. The header line
 * picks the table, then a recursive descent takes over: Node reads a body, calls Value for its
 * fields, and Value calls back into Node where a field holds nodes. A syntax error returns false
 * through all the levels and ends the run, while a content error, such as an index out of range,
 * is recorded and parsing goes on. What a finished node leaves is carried in a NodeInfo, kept by
 * name for a later USE or ROUTE. The tool helpers report separately whether the program is
 * installed, so that a test can skip rather than fail.
 */
#include "vrml_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// The shape of a field's value, which decides how many tokens Value consumes. The kMF kinds accept
// either one bare element or a bracketed list.
enum class Type {
    kBool,
    kEnum,
    kFloat,
    kInt32,
    kString,
    kVec2f,
    kVec3f,
    kColor,
    kRotation,
    kImage,
    kMFFloat,
    kMFInt32,
    kMFString,
    kMFVec2f,
    kMFVec3f,
    kMFColor,
    kNode,
    kMFNode,
};

// One table entry: the field names a node may carry, each with its value type. A name that is not
// listed is an error, so a writer that starts using a new field needs it added here first.
struct NodeType {
    bool group = false;  // version 1.0: children follow the fields in the body
    std::map<std::string, Type> fields;
};

using Table = std::map<std::string, NodeType>;

// Nodes accepted under the 1.0 header. The table is built on the first call and lives until the
// program ends, so the Checker can hold a plain pointer to it.
const Table& Version1Table() {
    static const Table table = {
        {"Separator", {true, {{"renderCulling", Type::kEnum}}}},
        {"Group", {true, {}}},
        {"WWWAnchor",
         {true, {{"name", Type::kString}, {"description", Type::kString}, {"map", Type::kEnum}}}},
        {"Info", {false, {{"string", Type::kString}}}},
        {"DirectionalLight",
         {false,
          {{"on", Type::kBool},
           {"intensity", Type::kFloat},
           {"color", Type::kColor},
           {"direction", Type::kVec3f}}}},
        {"PerspectiveCamera",
         {false,
          {{"position", Type::kVec3f},
           {"orientation", Type::kRotation},
           {"focalDistance", Type::kFloat},
           {"heightAngle", Type::kFloat}}}},
        {"ShapeHints",
         {false,
          {{"vertexOrdering", Type::kEnum},
           {"shapeType", Type::kEnum},
           {"faceType", Type::kEnum},
           {"creaseAngle", Type::kFloat}}}},
        {"Transform",
         {false,
          {{"translation", Type::kVec3f},
           {"rotation", Type::kRotation},
           {"scaleFactor", Type::kVec3f},
           {"scaleOrientation", Type::kRotation},
           {"center", Type::kVec3f}}}},
        {"Coordinate3", {false, {{"point", Type::kMFVec3f}}}},
        {"Material",
         {false,
          {{"ambientColor", Type::kMFColor},
           {"diffuseColor", Type::kMFColor},
           {"specularColor", Type::kMFColor},
           {"emissiveColor", Type::kMFColor},
           {"shininess", Type::kMFFloat},
           {"transparency", Type::kMFFloat}}}},
        {"IndexedFaceSet",
         {false,
          {{"coordIndex", Type::kMFInt32},
           {"materialIndex", Type::kMFInt32},
           {"normalIndex", Type::kMFInt32},
           {"textureCoordIndex", Type::kMFInt32}}}},
        {"TextureCoordinate2", {false, {{"point", Type::kMFVec2f}}}},
        {"Texture2",
         {false,
          {{"filename", Type::kString},
           {"image", Type::kImage},
           {"wrapS", Type::kEnum},
           {"wrapT", Type::kEnum}}}},
        {"Texture2Transform",
         {false,
          {{"translation", Type::kVec2f},
           {"rotation", Type::kFloat},
           {"scaleFactor", Type::kVec2f},
           {"center", Type::kVec2f}}}},
    };
    return table;
}

// Nodes accepted under the 2.0 header. No entry sets the group flag, because here children arrive
// through fields such as "children", which take the kMFNode or kNode path in Value. Names shared
// with version 1.0 can differ in type: Material's diffuseColor is one colour here and a list
// there.
const Table& Version2Table() {
    static const Table table = {
        {"WorldInfo", {false, {{"title", Type::kString}, {"info", Type::kMFString}}}},
        {"NavigationInfo",
         {false,
          {{"type", Type::kMFString},
           {"speed", Type::kFloat},
           {"headlight", Type::kBool},
           {"avatarSize", Type::kMFFloat},
           {"visibilityLimit", Type::kFloat}}}},
        {"Background", {false, {{"skyColor", Type::kMFColor}, {"groundColor", Type::kMFColor}}}},
        {"DirectionalLight",
         {false,
          {{"on", Type::kBool},
           {"intensity", Type::kFloat},
           {"ambientIntensity", Type::kFloat},
           {"color", Type::kColor},
           {"direction", Type::kVec3f}}}},
        {"Viewpoint",
         {false,
          {{"position", Type::kVec3f},
           {"orientation", Type::kRotation},
           {"fieldOfView", Type::kFloat},
           {"jump", Type::kBool},
           {"description", Type::kString}}}},
        {"Transform",
         {false,
          {{"translation", Type::kVec3f},
           {"rotation", Type::kRotation},
           {"scale", Type::kVec3f},
           {"center", Type::kVec3f},
           {"children", Type::kMFNode}}}},
        {"Group", {false, {{"children", Type::kMFNode}}}},
        {"Anchor",
         {false,
          {{"url", Type::kMFString},
           {"description", Type::kString},
           {"parameter", Type::kMFString},
           {"children", Type::kMFNode}}}},
        {"Shape", {false, {{"appearance", Type::kNode}, {"geometry", Type::kNode}}}},
        {"Appearance",
         {false,
          {{"material", Type::kNode},
           {"texture", Type::kNode},
           {"textureTransform", Type::kNode}}}},
        {"Material",
         {false,
          {{"ambientIntensity", Type::kFloat},
           {"diffuseColor", Type::kColor},
           {"emissiveColor", Type::kColor},
           {"specularColor", Type::kColor},
           {"shininess", Type::kFloat},
           {"transparency", Type::kFloat}}}},
        {"ImageTexture",
         {false, {{"url", Type::kMFString}, {"repeatS", Type::kBool}, {"repeatT", Type::kBool}}}},
        {"IndexedFaceSet",
         {false,
          {{"coord", Type::kNode},
           {"texCoord", Type::kNode},
           {"coordIndex", Type::kMFInt32},
           {"texCoordIndex", Type::kMFInt32},
           {"color", Type::kNode},
           {"colorPerVertex", Type::kBool},
           {"solid", Type::kBool},
           {"ccw", Type::kBool},
           {"convex", Type::kBool},
           {"creaseAngle", Type::kFloat}}}},
        {"Coordinate", {false, {{"point", Type::kMFVec3f}}}},
        {"Color", {false, {{"color", Type::kMFColor}}}},
        {"TextureCoordinate", {false, {{"point", Type::kMFVec2f}}}},
        {"TextureTransform",
         {false,
          {{"translation", Type::kVec2f},
           {"rotation", Type::kFloat},
           {"scale", Type::kVec2f},
           {"center", Type::kVec2f}}}},
        {"TouchSensor", {false, {{"enabled", Type::kBool}}}},
        {"Sound",
         {false,
          {{"source", Type::kNode},
           {"direction", Type::kVec3f},
           {"location", Type::kVec3f},
           {"minFront", Type::kFloat},
           {"maxFront", Type::kFloat},
           {"minBack", Type::kFloat},
           {"maxBack", Type::kFloat},
           {"intensity", Type::kFloat},
           {"spatialize", Type::kBool}}}},
        {"AudioClip",
         {false,
          {{"url", Type::kMFString}, {"loop", Type::kBool}, {"description", Type::kString}}}},
    };
    return table;
}

// A lexical unit. The default kind is kEnd with empty text, which is what Read returns once the
// text is used up.
struct Token {
    enum Kind { kWord, kNumber, kString, kPunct, kEnd } kind = kEnd;
    std::string text;
    int line = 0;
};

// What a node leaves for the checks: its point count and its index lists.
struct NodeInfo {
    // Stays empty until Node has recognised the type name. Value reads it to tell an
    // ImageTexture's url from other urls, and Route reads it to choose the event lists.
    std::string type;
    // A Color node's colour count is stored here too. -1 means that no list was read, whereas an
    // empty list gives 0, and the checks tell the two apart.
    int points = -1;  // Coordinate3/Coordinate/TextureCoordinate(2): the number of points
    std::vector<long> coordIndex;
    std::vector<long> textureIndex;
    // Kept apart from the list itself, since a texture index list that is present but empty must
    // still be compared in length with coordIndex.
    bool hasTextureIndex = false;
    int coordNode = -1;  // version 2.0: the coord and texCoord nodes' point counts
    int texCoordNode = -1;
    int colorNode = -1;         // the color node's colour count
    bool colorPerFace = false;  // colorPerVertex FALSE
    // Image names from "filename" and from ImageTexture's url. A node held in a kNode field passes
    // its names up to its parent.
    std::vector<std::string> fileNames;
};

class Checker {
public:
    // Keeps a reference to the text, not a copy, so the string must outlive the checker. The
    // folder is copied, and an empty one switches the image file check off.
    Checker(const std::string& text, const std::string& folder) : text_(text), folder_(folder) {}

    // Chooses the version from the first line, then reads top-level nodes until the text ends, a
    // node fails to parse, or the error limit is reached. It is meant to be called once per
    // Checker, since the position, scopes and results are not reset.
    VrmlCheck Run() {
        const std::size_t end = text_.find('\n');
        const std::string header = text_.substr(0, end);
        // The 1.0 header must match exactly, so even a trailing blank or carriage return is
        // refused. The 2.0 header need only begin the line, which leaves room for a comment after
        // it.
        if (header == "#VRML V1.0 ascii") {
            version_ = 1;
        } else if (header.rfind("#VRML V2.0 utf8", 0) == 0) {
            version_ = 2;
        } else {
            Error("no VRML 1.0 or 2.0 header line: \"" + header + "\"");
            return result_;
        }
        table_ = version_ == 1 ? &Version1Table() : &Version2Table();
        // Parsing starts after the header line. If the text has no newline the position goes
        // straight to the end, and the loop below finds nothing to read.
        position_ = end == std::string::npos ? text_.size() : end + 1;
        line_ = 2;
        Scope top;
        // The bottom scope must exist before any node is read: Apply and Finish use scopes_.back()
        // without testing for an empty stack.
        scopes_.push_back(top);
        // The limit is tested only between top-level nodes, so one large node can still leave more
        // than 20 errors.
        while (Peek().kind != Token::kEnd && result_.errors.size() < 20) {
            if (version_ == 2 && Peek().text == "ROUTE") {
                Route();
                continue;
            }
            NodeInfo info;
            // After a syntax error the position is somewhere inside a broken node, and going on
            // from there would only pile up misleading errors.
            if (!Node(&info)) break;
        }
        return result_;
    }

private:
    // Version 1.0's traversal state: the coordinates and texture coordinates in force.
    struct Scope {
        // -1 means that no coordinates are in force. Zero is a real count, left by an empty point
        // list.
        int points = -1;
        int texturePoints = -1;
    };

    // Reports the line reached by the reader, not the start of the offending item. The checks of a
    // face set run after its closing brace, so their errors carry that brace's line.
    void Error(const std::string& text) {
        result_.errors.push_back("line " + std::to_string(line_) + ": " + text);
    }

    // Commas count as blanks, so "0, 1, 2" and "0 1 2" read alike. A comment is skipped up to its
    // newline but not past it, which leaves the newline for the next turn of the loop to count.
    void SkipBlanks() {
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '\n') {
                ++line_;
                ++position_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
                ++position_;
            } else if (c == '#') {
                while (position_ < text_.size() && text_[position_] != '\n')
                    ++position_;
            } else {
                break;
            }
        }
    }

    // Consumes one token and moves the position and line past it. It reports only an unclosed
    // string itself; judging whether a token fits is left to the callers.
    Token Read() {
        SkipBlanks();
        Token token;
        token.line = line_;
        if (position_ >= text_.size()) return token;
        const char c = text_[position_];
        if (c == '{' || c == '}' || c == '[' || c == ']') {
            token.kind = Token::kPunct;
            token.text = std::string(1, c);
            ++position_;
            return token;
        }
        if (c == '"') {
            token.kind = Token::kString;
            ++position_;
            while (position_ < text_.size() && text_[position_] != '"') {
                // A backslash is dropped and the character after it is taken literally, so an
                // escaped quote does not end the string. For example, a\"b yields a"b.
                if (text_[position_] == '\\' && position_ + 1 < text_.size()) ++position_;
                // Strings may run over several lines, and each newline inside has to be counted or
                // later errors would name the wrong line.
                if (text_[position_] == '\n') ++line_;
                token.text += text_[position_++];
            }
            if (position_ >= text_.size())
                Error("a string without its closing quote");
            else
                ++position_;
            return token;
        }
        std::size_t start = position_;
        while (position_ < text_.size()) {
            const char d = text_[position_];
            if (std::isspace(static_cast<unsigned char>(d)) || d == ',' || d == '{' || d == '}' ||
                d == '[' || d == ']' || d == '"' || d == '#')
                break;
            ++position_;
        }
        token.text = text_.substr(start, position_ - start);
        const char first = token.text[0];
        // The first character alone decides the kind, so "-abc" is a kNumber here and is turned
        // down later by Number, which parses the whole text.
        token.kind = std::isdigit(static_cast<unsigned char>(first)) || first == '-' ||
                             first == '+' || first == '.'
                         ? Token::kNumber
                         : Token::kWord;
        return token;
    }

    // Reads a token and then puts back the position, the line and the error count. Without cutting
    // the error list back, an unclosed string would be reported once for each look ahead and again
    // for the real read.
    Token Peek() {
        const std::size_t position = position_;
        const int line = line_;
        const std::size_t errors = result_.errors.size();
        Token token = Read();
        position_ = position;
        line_ = line;
        result_.errors.resize(errors);
        return token;
    }

    bool Expect(const std::string& text) {
        const Token token = Read();
        // The kind is tested as well, because a quoted "{" has the same text as the brace but must
        // not pass for it.
        if (token.text == text && token.kind != Token::kString) return true;
        Error("\"" + text + "\" expected, \"" + token.text + "\" found");
        return false;
    }

    // Reads one number. The value is written only on success. With the integer flag a whole value
    // in any spelling passes: "3.0" and "1e2" are accepted, "3.5" is not.
    bool Number(double* value, bool integer) {
        const Token token = Read();
        if (token.kind != Token::kNumber) {
            Error("a number expected, \"" + token.text + "\" found");
            return false;
        }
        char* end = nullptr;
        // Hexadecimal goes through strtoul, the usual notation for packed pixel values such as
        // 0xFF8000. Such a value is whole by nature, so the integer test below leaves it out.
        const bool hex = token.text.rfind("0x", 0) == 0 || token.text.rfind("0X", 0) == 0;
        const double parsed = hex ? static_cast<double>(std::strtoul(token.text.c_str(), &end, 16))
                                  : std::strtod(token.text.c_str(), &end);
        // The end pointer must have reached the end of the token, which catches a numeric start
        // with a tail, such as "1.5abc". The finite test catches overflow, since strtod turns
        // "1e999" into infinity.
        if (*end != '\0' || !std::isfinite(parsed)) {
            Error("not a number: \"" + token.text + "\"");
            return false;
        }
        if (integer && !hex && parsed != std::floor(parsed)) {
            Error("not an integer: \"" + token.text + "\"");
            return false;
        }
        *value = parsed;
        return true;
    }

    // Appends exactly the given number of values. After a failure the values read before it stay
    // in the vector, and a count of zero or less reads nothing and succeeds.
    bool Numbers(int count, bool integer, std::vector<double>* out) {
        for (int i = 0; i < count; ++i) {
            double value = 0.0;
            if (!Number(&value, integer)) return false;
            out->push_back(value);
        }
        return true;
    }

    // A multiple value: one element, or a bracketed list of them.  The elements' count.
    bool Multiple(int width, bool integer, std::vector<double>* out, int* elements) {
        *elements = 0;
        // Elements are counted, not numbers: with width 3, "[0 0 0, 1 0 0]" gives 2 and a bare "0
        // 0 0" gives 1. A list that breaks off inside an element, such as "[0 0 0, 1 0]", fails
        // because Number meets the bracket.
        if (Peek().text != "[") {
            *elements = 1;
            return Numbers(width, integer, out);
        }
        Read();
        while (Peek().text != "]") {
            // At the end of the text Expect cannot succeed, so this both records the missing
            // bracket and returns false. Without it, the loop would never see its closing bracket.
            if (Peek().kind == Token::kEnd) return Expect("]");
            if (!Numbers(width, integer, out)) return false;
            ++*elements;
        }
        Read();
        return true;
    }

    // Consumes one field's value according to its type and keeps in the NodeInfo only what the
    // later checks need; other values are parsed for their form and dropped. It returns false,
    // with an error recorded, when the value does not fit.
    bool Value(Type type, const std::string& field, NodeInfo* info) {
        std::vector<double> numbers;
        int elements = 0;
        switch (type) {
            case Type::kBool: {
                const Token token = Read();
                if (field == "colorPerVertex") info->colorPerFace = token.text == "FALSE";
                if (token.text == "TRUE" || token.text == "FALSE") return true;
                Error(field + ": TRUE or FALSE expected, \"" + token.text + "\" found");
                return false;
            }
            case Type::kEnum: {
                const Token token = Read();
                // Any bare word passes. The words allowed for each field are not in the table, so
                // a misspelt one goes unnoticed.
                if (token.kind == Token::kWord) return true;
                Error(field + ": a name expected");
                return false;
            }
            case Type::kFloat:
                return Numbers(1, false, &numbers);
            case Type::kInt32:
                return Numbers(1, true, &numbers);
            case Type::kString: {
                const Token token = Read();
                if (token.kind != Token::kString) {
                    Error(field + ": a string expected, \"" + token.text + "\" found");
                    return false;
                }
                if (field == "filename") info->fileNames.push_back(token.text);
                return true;
            }
            case Type::kMFString: {
                std::vector<std::string> texts;
                if (Peek().text == "[") {
                    Read();
                    // The loop stops at the first token that is not a string, and the Expect after
                    // it then reports anything other than the closing bracket.
                    while (Peek().kind == Token::kString)
                        texts.push_back(Read().text);
                    if (!Expect("]")) return false;
                } else {
                    const Token token = Read();
                    if (token.kind != Token::kString) {
                        Error(field + ": a string expected");
                        return false;
                    }
                    texts.push_back(token.text);
                }
                // Only the first address of an ImageTexture is kept for the file check. The urls
                // of other nodes, such as Anchor or AudioClip, name things that need not lie
                // beside the output.
                if (field == "url" && info->type == "ImageTexture" && !texts.empty())
                    info->fileNames.push_back(texts[0]);
                return true;
            }
            case Type::kVec2f:
                return Numbers(2, false, &numbers);
            case Type::kVec3f:
            case Type::kColor:
                return Numbers(3, false, &numbers);
            case Type::kRotation:
                return Numbers(4, false, &numbers);
            case Type::kImage: {
                // Width, height and component count come first, then one integer per pixel
                // whatever the component count. So "2 2 3" is followed by 4 values, and "0 0 0" by
                // none.
                if (!Numbers(3, true, &numbers)) return false;
                const long pixels = static_cast<long>(numbers[0] * numbers[1]);
                numbers.clear();
                return Numbers(static_cast<int>(pixels), true, &numbers);
            }
            case Type::kMFFloat:
                return Multiple(1, false, &numbers, &elements);
            case Type::kMFVec2f:
            case Type::kMFVec3f: {
                const int width = type == Type::kMFVec2f ? 2 : 3;
                if (!Multiple(width, false, &numbers, &elements)) return false;
                // The field name, not the node type, decides what is kept. In both tables "point"
                // belongs only to the coordinate and texture coordinate nodes.
                if (field == "point") info->points = elements;
                return true;
            }
            case Type::kMFColor:
                if (!Multiple(3, false, &numbers, &elements)) return false;
                // This is the list inside a Color node. The field named "color" on a light is a
                // single kColor, and on an IndexedFaceSet it is a kNode, so neither comes through
                // here.
                if (field == "color") info->points = elements;
                return true;
            case Type::kMFInt32: {
                if (!Multiple(1, true, &numbers, &elements)) return false;
                // Lists such as materialIndex and normalIndex leave the pointer null: they are
                // checked for being integers and then forgotten.
                std::vector<long>* list = nullptr;
                if (field == "coordIndex") list = &info->coordIndex;
                if (field == "textureCoordIndex" || field == "texCoordIndex") {
                    list = &info->textureIndex;
                    info->hasTextureIndex = true;
                }
                if (list)
                    for (const double n : numbers)
                        list->push_back(static_cast<long>(n));
                return true;
            }
            case Type::kNode: {
                // NULL stands for an absent node, so the parent's count stays at -1 as if the
                // field had not been written.
                if (Peek().text == "NULL") {
                    Read();
                    return true;
                }
                NodeInfo child;
                if (!Node(&child)) return false;
                // The child has been fully read, or copied by USE, at this point, so its count is
                // final. The parent needs the count when its own Finish compares the indices with
                // it.
                if (field == "coord") info->coordNode = child.points;
                if (field == "texCoord") info->texCoordNode = child.points;
                if (field == "color") info->colorNode = child.points;
                for (const std::string& name : child.fileNames)
                    info->fileNames.push_back(name);
                return true;
            }
            case Type::kMFNode: {
                if (Peek().text != "[") {
                    // The child's NodeInfo is thrown away, as its checks have already run in its
                    // own Finish and a parent of this kind needs nothing from it.
                    NodeInfo child;
                    return Node(&child);
                }
                Read();
                while (Peek().text != "]") {
                    if (Peek().kind == Token::kEnd) return Expect("]");
                    NodeInfo child;
                    if (!Node(&child)) return false;
                }
                Read();
                return true;
            }
        }
        return false;
    }

    // Returns false only when the statement is malformed. An unknown name or event is recorded and
    // true is returned, since the four tokens have been consumed and reading can go on after them.
    bool Route() {
        Read();  // ROUTE a.b TO c.d
        const Token from = Read();
        const Token to = Read();
        const Token target = Read();
        if (to.text != "TO" || from.kind != Token::kWord || target.kind != Token::kWord) {
            Error("a ROUTE of the form \"ROUTE a.b TO c.d\" expected");
            return false;
        }
        // The events of the nodes the writers route (a TouchSensor's touches to a sound's
        // clip); the ends of other nodes are not checked.
        static const std::map<std::string, std::set<std::string>> outputs = {
            {"TouchSensor",
             {"touchTime", "isActive", "isOver", "hitPoint_changed", "hitNormal_changed",
              "hitTexCoord_changed", "enabled_changed"}},
            {"AudioClip", {"duration_changed", "isActive"}}};
        static const std::map<std::string, std::set<std::string>> inputs = {
            {"TouchSensor", {"set_enabled"}},
            {"AudioClip",
             {"set_startTime", "set_stopTime", "set_url", "set_loop", "set_pitch",
              "set_description"}}};
        // Pairs each end with the events allowed on its side: the source must be an output and the
        // target an input. For "ROUTE Touch.touchTime TO Clip.set_startTime", touchTime is looked
        // up in outputs and set_startTime in inputs.
        const std::pair<const Token*, const std::map<std::string, std::set<std::string>>*> ends[] =
            {{&from, &outputs}, {&target, &inputs}};
        for (const auto& [end, events] : ends) {
            // Without a dot, find returns npos and substr takes the whole text as the node name.
            // The missing event is then reported below, provided the node's type is one of those
            // listed.
            const std::size_t dot = end->text.find('.');
            const auto node = defined_.find(end->text.substr(0, dot));
            if (node == defined_.end()) {
                Error("ROUTE names \"" + end->text + "\" before its DEF");
                continue;
            }
            const auto known = events->find(node->second.type);
            if (known == events->end()) continue;
            if (dot == std::string::npos || known->second.count(end->text.substr(dot + 1)) == 0)
                Error("ROUTE end \"" + end->text + "\" is no event of its " + node->second.type);
        }
        return true;
    }

    // Reads one node, with an optional DEF name, or a USE of an earlier one. The order at the end
    // matters: the scope is closed, then the checks run, then the name is recorded, so a node's
    // name is unknown while its own body is being read.
    bool Node(NodeInfo* info) {
        Token token = Read();
        std::string defined;
        if (token.text == "USE") {
            const Token name = Read();
            const auto found = defined_.find(name.text);
            if (found == defined_.end()) {
                Error("USE " + name.text + " before its DEF");
                return false;
            }
            // A reuse counts as a node as well, although the nodes inside it are not counted a
            // second time.
            ++result_.nodes;
            *info = found->second;
            // A reused Coordinate3 must take effect at this place in the scene just like a written
            // one. The full checks are not repeated, since they ran where the node was defined.
            Apply(*info);
            return true;
        }
        if (token.text == "DEF") {
            defined = Read().text;
            token = Read();
        }
        const auto type = table_->find(token.text);
        // The kind is tested because a quoted string could have the same text as a node name.
        if (token.kind != Token::kWord || type == table_->end()) {
            Error("unknown node \"" + token.text + "\"");
            return false;
        }
        info->type = token.text;
        ++result_.nodes;
        if (!Expect("{")) return false;
        const bool scoped =
            version_ == 1 && (token.text == "Separator" || token.text == "WWWAnchor");
        // The new scope starts as a copy of the outer one, so coordinates set outside remain
        // usable inside, and changes made inside vanish when it is popped. A 1.0 Group gets no
        // scope of its own, so what its children set stays in force after it.
        if (scoped) scopes_.push_back(scopes_.back());
        while (Peek().text != "}") {
            const Token next = Peek();
            if (next.kind == Token::kEnd) return Expect("}");
            if (version_ == 2 && next.text == "ROUTE") {
                if (!Route()) return false;
                continue;
            }
            // Field names are tried before child nodes, so in a group only a name that is no field
            // of it is read as a child, which also lets DEF and USE through to Node.
            const auto field = type->second.fields.find(next.text);
            if (field != type->second.fields.end()) {
                Read();
                if (!Value(field->second, next.text, info)) return false;
                continue;
            }
            if (!type->second.group) {
                Error("unknown field \"" + next.text + "\" of " + token.text);
                return false;
            }
            NodeInfo child;
            if (!Node(&child)) return false;
        }
        Read();
        // Popped only when the body has been read to its brace. The failure returns above leave
        // the stack deeper, which does no harm as they end the whole run.
        if (scoped) scopes_.pop_back();
        Finish(*info);
        // Stored after Finish with its counts complete. A name defined twice keeps the later node,
        // which is the one that following USE and ROUTE statements see.
        if (!defined.empty()) defined_[defined] = *info;
        return true;
    }

    // The checks of a finished node, and what it leaves in the traversal state.
    void Finish(const NodeInfo& info) {
        if (info.type == "IndexedFaceSet") {
            ++result_.faceSets;
            // The two versions find coordinates differently: 1.0 uses the last ones in force in
            // the current scope, so they must come before the face set, while 2.0 uses the node's
            // own coord field, which may be written after the indices.
            const int points = version_ == 1 ? scopes_.back().points : info.coordNode;
            const int texturePoints =
                version_ == 1 ? scopes_.back().texturePoints : info.texCoordNode;
            CheckFaceSet(info, points, texturePoints);
        }
        for (const std::string& name : info.fileNames)
            CheckFile(name);
        Apply(info);
    }

    void Apply(const NodeInfo& info) {
        // Version 2.0 has no such state, as its coordinates belong to the face set that holds
        // them.
        if (version_ != 1) return;
        if (info.type == "Coordinate3") scopes_.back().points = info.points;
        if (info.type == "TextureCoordinate2") scopes_.back().texturePoints = info.points;
    }

    // Compares the index lists with the point counts, where -1 means that there are none. All
    // findings are recorded as errors, and nothing here stops the parse.
    void CheckFaceSet(const NodeInfo& info, int points, int texturePoints) {
        if (points < 0) Error("an IndexedFaceSet without coordinates");
        if (info.colorPerFace) {
            // Each -1 closes a face, so the entries equal to -1 give the number of faces: 0 1 2 -1
            // 0 2 3 -1 makes 2, which calls for 2 colours.
            const auto faces = std::count(info.coordIndex.begin(), info.coordIndex.end(), -1L);
            if (info.colorNode != faces)
                Error(std::to_string(info.colorNode) + " colours for " + std::to_string(faces) +
                      " faces with colorPerVertex FALSE");
        }
        for (const long index : info.coordIndex)
            if (index < -1 || (points >= 0 && index >= points))
                Error("coordIndex " + std::to_string(index) + " outside " + std::to_string(points) +
                      " points");
        if (!info.hasTextureIndex) return;
        if (texturePoints < 0) {
            Error("a texture index list without texture coordinates");
            return;
        }
        // The loop below walks both lists with one counter, so unequal lengths must stop here or
        // it could read past the end of the shorter list.
        if (info.textureIndex.size() != info.coordIndex.size()) {
            Error("texture index list of " + std::to_string(info.textureIndex.size()) +
                  " entries for " + std::to_string(info.coordIndex.size()) + " coordIndex entries");
            return;
        }
        for (std::size_t i = 0; i < info.coordIndex.size(); ++i) {
            const long index = info.textureIndex[i];
            // The end markers must stand at the same places in both lists. For coordIndex 0 1 2
            // -1, a texture list of 0 1 -1 2 fails at entries 2 and 3, although its length and
            // range are right.
            if ((info.coordIndex[i] == -1) != (index == -1))
                Error("texture index " + std::to_string(i) +
                      " does not end its face with -1 as "
                      "coordIndex does");
            else if (index < -1 || index >= texturePoints)
                Error("texture index " + std::to_string(index) + " outside " +
                      std::to_string(texturePoints) + " texture points");
        }
    }

    // Looks for the name directly in the folder, ignoring case and not entering subfolders. A name
    // with a path in it cannot match, since it is compared with bare file names.
    void CheckFile(const std::string& name) {
        if (folder_.empty()) return;
        ++result_.textureFiles;
        std::string wanted = name;
        std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // With the error code, a folder that cannot be opened gives an empty range instead of an
        // exception, and the file is then reported as missing.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            std::string found = entry.path().filename().string();
            std::transform(found.begin(), found.end(), found.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (found == wanted) return;
        }
        Error("the file \"" + name + "\" is not beside the output");
    }

    const std::string& text_;
    std::string folder_;
    std::size_t position_ = 0;
    int line_ = 1;
    int version_ = 0;
    const Table* table_ = nullptr;
    std::vector<Scope> scopes_;
    std::map<std::string, NodeInfo> defined_;
    VrmlCheck result_;
};

}  // namespace

// Checks text held in memory. The checker lives only for this one expression, so its reference to
// the text cannot outlast the argument.
VrmlCheck CheckVrmlText(const std::string& text, const std::string& folder) {
    return Checker(text, folder).Run();
}

VrmlCheck CheckVrmlFile(const std::string& path) {
    // Opened in binary mode so that line endings reach the parser unchanged. A file that cannot be
    // opened yields empty text, which Run reports as a missing header line.
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, and passing that on as an empty folder would switch the
    // image check off, so the current directory is named instead.
    return CheckVrmlText(text.str(), folder.empty() ? "." : folder);
}

namespace {

#ifndef _WIN32
// The shell's "command -v" exits with 0 when it can resolve the name. Its output is discarded to
// keep the test log readable.
bool ToolInstalled(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}
#endif

}  // namespace

// Returns the lines of the tool's error output that contain "Warning" or "Error". An empty list
// means a quiet run only if available is true, so callers must look at that flag first.
std::vector<std::string> BrowserWarnings(const std::string& path, bool* available) {
    std::vector<std::string> lines;
#ifdef _WIN32
    (void)path;
    *available = false;
#else
    *available = ToolInstalled("tovrmlx3d");
    if (!*available) return lines;
    // The order of the redirections matters: standard error is first joined to the pipe, and only
    // then is standard output sent away. The other way round, both would be discarded.
    const std::string command = "tovrmlx3d '" + path + "' 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        // A failed start is returned as a line, so that it is not mistaken for a run without
        // warnings.
        lines.push_back("tovrmlx3d did not start");
        return lines;
    }
    char buffer[1024];
    // fgets keeps the newline, so the returned lines normally end with one. A line longer than the
    // buffer arrives in pieces, and each piece is searched by itself.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        if (line.find("Warning") != std::string::npos || line.find("Error") != std::string::npos)
            lines.push_back(line);
    }
    pclose(pipe);
#endif
    return lines;
}

// Judges by the exit status of identify. False can mean either that the tool is absent or that it
// rejected the image, and only the available flag tells which.
bool ImageMagickReads(const std::string& path, bool* available) {
#ifdef _WIN32
    (void)path;
    *available = false;
    return false;
#else
    *available = ToolInstalled("identify");
    if (!*available) return false;
    return std::system(("identify '" + path + "' >/dev/null 2>&1").c_str()) == 0;
#endif
}

std::string ReaderMissingReason(const char* tool) {
#ifdef _WIN32
    return std::string(tool) + " is a Linux program: the Windows builds' tests cannot run it";
#else
    return std::string(tool) + " is not installed";
#endif
}

// GTEST_SKIP returns from this function only, not from the test that called it, so the caller must
// return by itself afterwards. The test at the top keeps a second missing tool from adding another
// skip message to the same test.
void SkipForMissingReader(const char* tool) {
    if (::testing::Test::IsSkipped()) return;
    GTEST_SKIP() << ReaderMissingReason(tool);
}

// K_MapWriter's texture coordinate lists, in the form of a polygon text's face set: the distinct
// (u, v) pairs of a texture's corners and, per face, the positions of its corners' pairs.
#include "quake/map_writer.h"

void K_MapWriter::AddCoordinatePair(std::vector<TexturePair>* pairs,
                                    std::vector<std::int32_t>* indices, TexturePair pair) {
    std::size_t position = 0;
    while (position < pairs->size() &&
           ((*pairs)[position].u != pair.u || (*pairs)[position].v != pair.v))
        ++position;
    indices->push_back(static_cast<std::int32_t>(position));
    if (position == pairs->size()) pairs->push_back(pair);
}

std::int32_t K_MapWriter::WriteTexCoordIndex(const std::vector<std::int32_t>& cornerCounts,
                                             const std::vector<std::int32_t>& pairIndices,
                                             std::int32_t faceCount, std::int32_t* facePosition,
                                             std::int32_t* cornerPosition) {
    if (*facePosition >= static_cast<std::int32_t>(cornerCounts.size())) return 0;
    Put("texCoordIndex [\n");
    for (std::int32_t f = 0; f < faceCount; ++f) {
        // A line is built whole, however many corners the face has.
        std::string line;
        if (*facePosition < static_cast<std::int32_t>(cornerCounts.size())) {
            const std::int32_t corners = cornerCounts[(*facePosition)++];
            for (std::int32_t k = 0;
                 k < corners && *cornerPosition < static_cast<std::int32_t>(pairIndices.size());
                 ++k)
                line += " " + std::to_string(pairIndices[(*cornerPosition)++]) + ",";
        }
        Put(line + "-1,\n");
    }
    Put("]\n");
    return writeFailure_;
}

std::int32_t K_MapWriter::WriteTextureCoordinates(const std::vector<TexturePair>& pairs) {
    if (pairs.empty()) return 0;
    Put("texCoord TextureCoordinate {\n");
    Put("point [");
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        PutF("\n%.2f %.2f", pairs[i].u / 65536.0, pairs[i].v / 65536.0);
        if (i + 1 < pairs.size()) Put(",");
    }
    Put("\n");
    Put("]\n");
    Put("}\n");
    return writeFailure_;
}

// A document without windows, freed with its test.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/document.h"

struct DocumentDeleter {
    void operator()(K_Document* document) const { document->Free(); }
};
using DocumentPtr = std::unique_ptr<K_Document, DocumentDeleter>;

inline DocumentPtr NewDocument() {
    DocumentPtr document(new K_Document);
    EXPECT_EQ(document->Init(), 0);
    return document;
}

#include "export/vrml2_writer.h"

#include <new>

K_Vrml2Writer* NewVrml2Writer() {
    return new (std::nothrow) K_Vrml2Writer;
}

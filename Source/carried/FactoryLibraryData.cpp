// Compiled into each module (and the test programs that need the factory
// library), never into the shared code: the generator that makes the archive
// links the shared code itself, so the archive cannot be part of it.
#include "PresetManager/FactoryLibrary.h"
#include "FactoryBinaryData.h"

namespace
{
// Runs when the module is loaded, before any host can create a processor.
const bool carriedArchiveSet = []
{
    PresetManager::FactoryLibrary::setCarriedArchive (FactoryBinaryData::factorylibrary_zip,
                                                      (size_t) FactoryBinaryData::factorylibrary_zipSize);
    return true;
}();
} // namespace

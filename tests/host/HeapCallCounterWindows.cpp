// Windows: a module built with MinGW links its C++ runtime in (operator new
// included) and calls the C runtime's heap functions through its import
// table, so pointing those imports at counting functions sees every heap call
// the module's own code makes; calls made inside the C runtime itself (strdup
// and the like) are not seen. The imports stay redirected while the process
// lives, as the module stays loaded.
#include "HeapCallCounter.h"
#include "HeapCallHooks.h"

#if defined (_WIN32) && VANDREL_HEAP_HOOKS

#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
using namespace host_test::heap_call_hooks;

void note (std::atomic<int>& counter) noexcept
{
    if (countsThisThread())
        counter.fetch_add (1, std::memory_order_relaxed);
}

// The host and the module share msvcrt.dll, so the host's own functions are the originals.
void* __cdecl countedMalloc (size_t size)                          { note (allocations); return std::malloc (size); }
void* __cdecl countedCalloc (size_t count, size_t size)            { note (allocations); return std::calloc (count, size); }
void* __cdecl countedRealloc (void* block, size_t size)            { note (allocations); return std::realloc (block, size); }
void __cdecl countedFree (void* block)                             { if (block != nullptr) note (frees); std::free (block); }
void* __cdecl countedAlignedMalloc (size_t size, size_t alignment) { note (allocations); return _aligned_malloc (size, alignment); }
void* __cdecl countedAlignedRealloc (void* block, size_t size, size_t alignment)
{
    note (allocations);
    return _aligned_realloc (block, size, alignment);
}
void __cdecl countedAlignedFree (void* block)                      { if (block != nullptr) note (frees); _aligned_free (block); }

struct Hook
{
    const char* name;
    void* replacement;
};

const Hook hooks[] {
    { "malloc", reinterpret_cast<void*> (&countedMalloc) },
    { "calloc", reinterpret_cast<void*> (&countedCalloc) },
    { "realloc", reinterpret_cast<void*> (&countedRealloc) },
    { "free", reinterpret_cast<void*> (&countedFree) },
    { "_aligned_malloc", reinterpret_cast<void*> (&countedAlignedMalloc) },
    { "_aligned_realloc", reinterpret_cast<void*> (&countedAlignedRealloc) },
    { "_aligned_free", reinterpret_cast<void*> (&countedAlignedFree) },
};

/** Points the module's msvcrt.dll imports of the functions above at the counting ones; false when it has none. */
bool redirectHeapImports (HMODULE module)
{
    auto* base = reinterpret_cast<BYTE*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return false;

    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return false;

    int redirected = 0;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*> (base + directory.VirtualAddress); import->Name != 0; ++import)
    {
        // Without the name table the bound slots no longer say which function they hold.
        if (_stricmp (reinterpret_cast<const char*> (base + import->Name), "msvcrt.dll") != 0 || import->OriginalFirstThunk == 0)
            continue;

        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + import->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*> (base + import->FirstThunk);

        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* name = reinterpret_cast<const char*> (reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData)->Name);
            for (const auto& hook : hooks)
            {
                if (std::strcmp (name, hook.name) != 0)
                    continue;

                DWORD protection = 0;
                if (! VirtualProtect (&slots->u1.Function, sizeof (slots->u1.Function), PAGE_READWRITE, &protection))
                    return false;
                slots->u1.Function = reinterpret_cast<ULONG_PTR> (hook.replacement);
                VirtualProtect (&slots->u1.Function, sizeof (slots->u1.Function), protection, &protection);
                ++redirected;
            }
        }
    }
    return redirected > 0;
}
} // namespace

namespace host_test
{

std::uintptr_t heap_call_hooks::currentThreadKey() noexcept
{
    return (std::uintptr_t) GetCurrentThreadId();
}

HeapCallCounter::HeapCallCounter (const void* addressInModule)
{
    HMODULE module = nullptr;
    watching = GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   static_cast<LPCWSTR> (addressInModule), &module)
            && module != GetModuleHandleW (nullptr)
            && redirectHeapImports (module);
}

} // namespace host_test

#endif

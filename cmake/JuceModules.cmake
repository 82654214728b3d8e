# JUCE for every build: the plug-in and the tests compile a copy of Debian's
# modules in the build tree that carries the patches in cmake/juce-patches
# (its README says how to add or change one) and those below. Configuring
# stops when a patch no longer applies, so a JUCE update cannot drop one
# unnoticed. Otherwise this does what the installed JUCEConfig.cmake does
# (whose version check refuses 32-bit builds).
set (VANDREL_JUCE_SOURCE_MODULES "/usr/share/juce/modules")
set (VANDREL_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-modules")
set (VANDREL_JUCE_PATCHES "${CMAKE_CURRENT_LIST_DIR}/juce-patches")

set (versionHeader "${VANDREL_JUCE_SOURCE_MODULES}/juce_core/system/juce_StandardHeader.h")
file (STRINGS "${versionHeader}" versionLines REGEX "#define JUCE_(MAJOR|MINOR|BUILDNUMBER)")
string (REGEX REPLACE "[^0-9;]" "" juceVersion "${versionLines}")
string (REPLACE ";" "." juceVersion "${juceVersion}")
if (NOT juceVersion STREQUAL "7.0.5")
    message (FATAL_ERROR "JUCE ${juceVersion} in ${VANDREL_JUCE_SOURCE_MODULES}: the patches in ${VANDREL_JUCE_PATCHES} are for 7.0.5")
endif()
# A JUCE update reconfigures, so the copy and the checks follow it.
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${versionHeader}")

# Replaces the one occurrence of ORIGINAL in FILE (a path below the modules
# folder) with REPLACEMENT; several patches of one file apply in turn.
function (vandrel_patch_juce file original replacement)
    get_property (patched GLOBAL PROPERTY VANDREL_JUCE_PATCHED_FILES)
    if (file IN_LIST patched)
        get_property (text GLOBAL PROPERTY "VANDREL_JUCE_PATCHED_${file}")
    else()
        file (READ "${VANDREL_JUCE_SOURCE_MODULES}/${file}" text)
        set_property (GLOBAL APPEND PROPERTY VANDREL_JUCE_PATCHED_FILES "${file}")
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VANDREL_JUCE_SOURCE_MODULES}/${file}")
    endif()

    string (FIND "${text}" "${original}" first)
    string (FIND "${text}" "${original}" last REVERSE)
    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR "${file} no longer holds, exactly once, the text a patch in ${CMAKE_CURRENT_FUNCTION_LIST_FILE} replaces:\n${original}\nCheck whether the patch is still needed and update it.")
    endif()
    string (REPLACE "${original}" "${replacement}" text "${text}")
    set_property (GLOBAL PROPERTY "VANDREL_JUCE_PATCHED_${file}" "${text}")
endfunction()

# A session's state ends in the wrapper's private block, whose 64-bit length is
# read from the blob: a damaged or crafted length made the wrapper read before
# the buffer and crash the host. A block whose length does not fit is ignored
# and the whole blob goes to the plug-in, which checks its own part.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
]==]
    [==[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // [zero int64][private data][its length][magic]
                const auto blockOverhead = (uint64) (jucePrivDataIdentifierSize + 2 * sizeof (uint64));

                if (size >= blockOverhead && privateDataSize <= size - blockOverhead)
                {
                    size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                    if (privateDataSize > 0)
                        setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                    size -= sizeof (uint64);
                }
]==])

# Every VST3 process call copied each input bus's channel mapping, a heap
# allocation and a free per input bus and block on the audio thread.
vandrel_patch_juce ("juce_audio_processors/format_types/juce_VST3Common.h"
    [==[            const auto mapping = map[busIndex];]==]
    [==[            const auto& mapping = map[busIndex];]==])

# A host block longer than the one prepared for overran the wrapper's scratch
# buffers (they hold the prepared size) before the plug-in saw the block. Such a
# block is processed in slices of the prepared size, the buses' channel pointers
# moved along; pointer storage is on the stack, so nothing is allocated.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);]==]
    [==[            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudioInSlices<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudioInSlices<double> (data);]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {]==]
    [==[    template <typename FloatType>
    static FloatType**& channelPointers (Vst::AudioBusBuffers& bus)
    {
        if constexpr (std::is_same_v<FloatType, float>)
            return bus.channelBuffers32;
        else
            return bus.channelBuffers64;
    }

    template <typename FloatType>
    void processAudioInSlices (Vst::ProcessData& data)
    {
        const auto prepared = (Steinberg::int32) jmax (1, getPluginInstance().getBlockSize());

        if (data.numSamples <= prepared)
        {
            processAudio<FloatType> (data);
            return;
        }

        constexpr int maxBuses = 16, maxChannels = 64;
        const auto numInputs = jmax (0, (int) data.numInputs), numOutputs = jmax (0, (int) data.numOutputs);
        const auto bus = [&] (int b) -> Vst::AudioBusBuffers& { return b < numInputs ? data.inputs[b] : data.outputs[b - numInputs]; };

        int numChannels = 0;
        for (int b = 0; b < numInputs + numOutputs; ++b)
            numChannels += jmax (0, (int) bus (b).numChannels);

        if (numInputs + numOutputs > maxBuses || numChannels > maxChannels)
        {
            // More than a plug-in with one stereo output and a side chain has: silence.
            for (int b = 0; b < numOutputs; ++b)
                if (auto** out = channelPointers<FloatType> (data.outputs[b]))
                    for (int c = 0; c < (int) data.outputs[b].numChannels; ++c)
                        if (out[c] != nullptr)
                            std::fill (out[c], out[c] + data.numSamples, FloatType (0));
            return;
        }

        FloatType* moved[maxChannels] {};
        FloatType** original[maxBuses] {};
        int first[maxBuses] {};

        for (int b = 0, k = 0; b < numInputs + numOutputs; ++b)
        {
            original[b] = channelPointers<FloatType> (bus (b));
            first[b] = k;
            k += jmax (0, (int) bus (b).numChannels);
            if (original[b] != nullptr)
                channelPointers<FloatType> (bus (b)) = moved + first[b];
        }

        const auto total = data.numSamples;
        for (Steinberg::int32 offset = 0; offset < total; offset += prepared)
        {
            data.numSamples = jmin (prepared, total - offset);

            for (int b = 0; b < numInputs + numOutputs; ++b)
                if (original[b] != nullptr)
                    for (int c = 0; c < (int) bus (b).numChannels; ++c)
                        moved[first[b] + c] = original[b][c] != nullptr ? original[b][c] + offset : nullptr;

            processAudio<FloatType> (data);
            midiBuffer.clear(); // the block's events went to its first slice
        }

        data.numSamples = total;
        for (int b = 0; b < numInputs + numOutputs; ++b)
            if (original[b] != nullptr)
                channelPointers<FloatType> (bus (b)) = original[b];
    }

    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {]==])

# A Linux VST3 host creates the plug-in on its own thread while the wrapper's
# message thread already runs the value trees' flush timer: that timer walked
# the adapter table while the constructor inserted into it, and it marked
# adapters as flushed before they had a tree, so their values never reached
# the saved state. Inserting takes the tree's lock, and an adapter without a
# tree keeps its value pending.
vandrel_patch_juce ("juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.cpp"
    [==[    adapterTable.emplace (param.paramID, std::make_unique<ParameterAdapter> (param));]==]
    [==[    ScopedLock lock (valueTreeChanging);
    adapterTable.emplace (param.paramID, std::make_unique<ParameterAdapter> (param));]==])
vandrel_patch_juce ("juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.cpp"
    [==[        auto needsUpdateTestValue = true;]==]
    [==[        if (! tree.isValid())
            return false;

        auto needsUpdateTestValue = true;]==])

# A parameter value from the host that is NaN or infinite was stored, reached
# the plug-in's setters and was saved as "nan": it is ignored where it enters,
# so the parameter keeps its last value.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[            v = jlimit (0.0, 1.0, v);]==]
    [==[            if (! std::isfinite (v))
                return false;

            v = jlimit (0.0, 1.0, v);]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[            const auto programValue = getProgramValueFromNormalised (v);]==]
    [==[            if (! std::isfinite (v))
                return false;

            const auto programValue = getProgramValueFromNormalised (v);]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[            return queue->getPoint (index, result.offsetSamples, result.value) == kResultTrue]==]
    [==[            return queue->getPoint (index, result.offsetSamples, result.value) == kResultTrue && std::isfinite (result.value)]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST/juce_VST_Wrapper.cpp"
    [==[    void setParameter (int32 index, float value)
    {]==]
    [==[    void setParameter (int32 index, float value)
    {
        if (! std::isfinite (value))
            return;
]==])

#==============================================================================
# Threads of a Linux VST3 host. The host calls the plug-in from its GUI thread,
# which JUCE makes its message thread only while a plug-in window has the
# host's run loop; until then JUCE's message thread is a thread of its own
# ("JUCE Plugin Message Thread"), running the plug-in's timers beside the
# host's thread.

# The host reads the latency on any thread while the message thread sets it.
vandrel_patch_juce ("juce_audio_processors/processors/juce_AudioProcessor.h"
    [==[    int blockSize = 0, latencySamples = 0;]==]
    [==[    int blockSize = 0;
    std::atomic<int> latencySamples { 0 };]==])

# The controller's values and the host's component handler belong to the
# host's thread: a change the plug-in makes on JUCE's own message thread wrote
# the value the host's thread reads and writes, and called the host from a
# thread it does not know. Such a change now reaches the host as the next
# process call's output parameter change, as one from any other thread does;
# the host then sets the controller's value on its own thread.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[        JUCE_ASSERT_MESSAGE_THREAD
    }

private:
    HostMessageThreadAttached state = HostMessageThreadAttached::no;]==]
    [==[        JUCE_ASSERT_MESSAGE_THREAD
    }

    bool isHostMessageThread()
    {
        // Asked on the audio thread too, for every change made there: that
        // answer comes without this lock, so no other thread waits on it.
        if (! MessageManager::getInstance()->isThisTheMessageThread())
            return false;

        const std::lock_guard<std::mutex> lock { m };
        return state == HostMessageThreadAttached::yes;
    }

private:
    HostMessageThreadAttached state = HostMessageThreadAttached::no;]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[    static void assertHostMessageThread()
    {
        hostMessageThreadState.assertHostMessageThread();
    }
]==]
    [==[    static void assertHostMessageThread()
    {
        hostMessageThreadState.assertHostMessageThread();
    }

    /* True on JUCE's message thread while it is the host's, a host run loop attached. */
    static bool isHostMessageThread()
    {
        return hostMessageThreadState.isHostMessageThread();
    }
]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[static void assertHostMessageThread()
{
   #if JUCE_LINUX || JUCE_BSD
    EventHandler::assertHostMessageThread();
   #else
    JUCE_ASSERT_MESSAGE_THREAD
   #endif
}
]==]
    [==[static void assertHostMessageThread()
{
   #if JUCE_LINUX || JUCE_BSD
    EventHandler::assertHostMessageThread();
   #else
    JUCE_ASSERT_MESSAGE_THREAD
   #endif
}

static bool isHostMessageThread()
{
   #if JUCE_LINUX || JUCE_BSD
    return EventHandler::isHostMessageThread();
   #else
    return MessageManager::getInstance()->isThisTheMessageThread();
   #endif
}
]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            endEdit (vstParamId);
    }

    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        if (MessageManager::getInstance()->isThisTheMessageThread())]==]
    [==[    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && isHostMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && isHostMessageThread())
            endEdit (vstParamId);
    }

    void paramChanged (Steinberg::int32 parameterIndex, Vst::ParamID vstParamId, double newValue)
    {
        if (inParameterChangedCallback || inSetState)
            return;

        if (isHostMessageThread())]==])

# A restore on the host's thread marks the controller as restoring while JUCE's
# message thread reads the mark.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[    bool inSetState = false;]==]
    [==[    std::atomic<bool> inSetState { false };]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[        bool unusedState = false;
        auto& flagToSet = juceVST3EditController != nullptr ? juceVST3EditController->inSetState : unusedState;
        const ScopedValueSetter<bool> scope (flagToSet, true);]==]
    [==[        std::atomic<bool> unusedState { false };
        auto& flagToSet = juceVST3EditController != nullptr ? juceVST3EditController->inSetState : unusedState;
        const auto wasInSetState = flagToSet.exchange (true);
        const ScopeGuard scope { [&] { flagToSet = wasInSetState; } };]==])

# A damaged PNG crashed the host: the error callback set a jump target in its
# own frame and returned, so libpng jumped into a dead stack frame. libpng must
# never get control back from an error: the callback now jumps to the target
# readHeader or readImageData set before calling into libpng, so the decode
# ends there and reads as no image. A file cut short is such an error too (the
# read callback left the rest of libpng's buffer as it was).
vandrel_patch_juce ("juce_graphics/image_formats/juce_PNGLoader.cpp"
    [==[
       #ifdef PNG_SETJMP_SUPPORTED
        setjmp(png_jmpbuf(p));
       #else
        longjmp (*(jmp_buf*) p->error_ptr, 1);
       #endif
]==]
    [==[
        longjmp (*(jmp_buf*) png_get_error_ptr (p), 1);
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_PNGLoader.cpp"
    [==[        static_cast<InputStream*> (png_get_io_ptr (png))->read (data, (int) length);]==]
    [==[        if (static_cast<InputStream*> (png_get_io_ptr (png))->read (data, (int) length) != (int) length)
            png_error (png, "Read Error");]==])
# A header can claim a picture far larger than its data could fill, and the
# decoder allocated for the whole of it first: more than 2^26 pixels (64 M, a
# quarter of a GiB per 32-bit copy, and the PNG decoder keeps two) reads as no image.
vandrel_patch_juce ("juce_graphics/image_formats/juce_PNGLoader.cpp"
    [==[                          &interlaceType, nullptr, nullptr);
]==]
    [==[                          &interlaceType, nullptr, nullptr);

            if ((uint64) width * height > (uint64) 1 << 26)
                return false;
]==])

# A damaged JPEG: libjpeg's error_exit returned to libjpeg, which went on with a
# broken state, and corrupt data or a file cut short (a source that answered
# "no more data" as if it could suspend) decoded as grey or garbled rows, or
# rows never written. Now an error, a corrupt-data warning (not an unknown JFIF
# or Adobe version code, which are harmless) and a read past the end jump back
# to the target set before each call into libjpeg, and the picture reads as no
# image. The same pixel limit as the PNG loader's.
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[namespace juce
{

JUCE_BEGIN_IGNORE_WARNINGS_MSVC (4365 6240]==]
    [==[#include <setjmp.h>

namespace juce
{

JUCE_BEGIN_IGNORE_WARNINGS_MSVC (4365 6240]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[
    static void jpegSkip (j_decompress_ptr decompStruct, long num)
    {
        decompStruct->src->next_input_byte += num;

        num = jmin (num, (long) decompStruct->src->bytes_in_buffer);
        decompStruct->src->bytes_in_buffer -= (size_t) num;
    }

    static boolean jpegFill (j_decompress_ptr)
    {
        return 0;
    }
]==]
    [==[
    static void decodeErrorExit (j_common_ptr p)
    {
        longjmp (*(jmp_buf*) p->client_data, 1);
    }

    static void decodeMessage (j_common_ptr p, int level)
    {
        if (level < 0 && p->err->msg_code != JWRN_ADOBE_XFORM && p->err->msg_code != JWRN_JFIF_MAJOR)
            decodeErrorExit (p);
    }

    // One call into libjpeg with the decoder's jump target set in this frame: an
    // error inside it ends here, as false. Only plain data lives between the
    // target and libjpeg, so the jump skips no destructor.
    template <typename Call>
    static bool callLibjpeg (jmp_buf& jump, Call&& call) noexcept
    {
        if (setjmp (jump) != 0)
            return false;

        call();
        return true;
    }

    // The whole file is in the buffer: wanting more means it was cut short.
    static void jpegSkip (j_decompress_ptr decompStruct, long num)
    {
        if (num <= 0)
            return;

        if ((unsigned long) num > decompStruct->src->bytes_in_buffer)
            ERREXIT (decompStruct, JERR_INPUT_EOF);

        decompStruct->src->next_input_byte += num;
        decompStruct->src->bytes_in_buffer -= (size_t) num;
    }

    static boolean jpegFill (j_decompress_ptr decompStruct)
    {
        ERREXIT (decompStruct, JERR_INPUT_EOF);
        return 0;
    }
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[
        struct jpeg_error_mgr jerr;
        setupSilentErrorHandler (jerr);
        jpegDecompStruct.err = &jerr;

        jpeg_create_decompress (&jpegDecompStruct);

        jpegDecompStruct.src = (jpeg_source_mgr*)(jpegDecompStruct.mem->alloc_small)
            ((j_common_ptr)(&jpegDecompStruct), JPOOL_PERMANENT, sizeof (jpeg_source_mgr));

        bool hasFailed = false;
        jpegDecompStruct.client_data = &hasFailed;
]==]
    [==[
        zerostruct (jpegDecompStruct);

        struct jpeg_error_mgr jerr;
        setupSilentErrorHandler (jerr);
        jerr.error_exit   = decodeErrorExit;
        jerr.emit_message = decodeMessage;
        jpegDecompStruct.err = &jerr;

        // Before jpeg_create_decompress, which keeps it.
        jmp_buf jump;
        jpegDecompStruct.client_data = &jump;

        bool hasFailed = ! callLibjpeg (jump, [&]
        {
            jpeg_create_decompress (&jpegDecompStruct);

            jpegDecompStruct.src = (jpeg_source_mgr*)(jpegDecompStruct.mem->alloc_small)
                ((j_common_ptr)(&jpegDecompStruct), JPOOL_PERMANENT, sizeof (jpeg_source_mgr));
        });

        if (hasFailed)
        {
            jpeg_destroy_decompress (&jpegDecompStruct);
            return image;
        }
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[        jpeg_read_header (&jpegDecompStruct, TRUE);]==]
    [==[        hasFailed = ! callLibjpeg (jump, [&] { jpeg_read_header (&jpegDecompStruct, TRUE); });]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[            jpeg_calc_output_dimensions (&jpegDecompStruct);
]==]
    [==[            hasFailed = ! callLibjpeg (jump, [&] { jpeg_calc_output_dimensions (&jpegDecompStruct); })
                         || (uint64) jpegDecompStruct.output_width * jpegDecompStruct.output_height > (uint64) 1 << 26;
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[
                JSAMPARRAY buffer
                    = (*jpegDecompStruct.mem->alloc_sarray) ((j_common_ptr) &jpegDecompStruct,
                                                             JPOOL_IMAGE,
                                                             (JDIMENSION) width * 3, 1);

                if (jpeg_start_decompress (&jpegDecompStruct) && ! hasFailed)
]==]
    [==[
                JSAMPARRAY buffer = nullptr;

                hasFailed = ! callLibjpeg (jump, [&]
                {
                    buffer = (*jpegDecompStruct.mem->alloc_sarray) ((j_common_ptr) &jpegDecompStruct,
                                                                    JPOOL_IMAGE,
                                                                    (JDIMENSION) width * 3, 1);
                    jpeg_start_decompress (&jpegDecompStruct);
                });

                if (! hasFailed)
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[                        jpeg_read_scanlines (&jpegDecompStruct, buffer, 1);]==]
    [==[                        hasFailed = ! callLibjpeg (jump, [&] { jpeg_read_scanlines (&jpegDecompStruct, buffer, 1); });]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_JPEGLoader.cpp"
    [==[
                    if (! hasFailed)
                        jpeg_finish_decompress (&jpegDecompStruct);
]==]
    [==[
                    if (! hasFailed)
                        hasFailed = ! callLibjpeg (jump, [&] { jpeg_finish_decompress (&jpegDecompStruct); });

                    if (hasFailed)
                        image = {};
]==])

# A damaged GIF (pack pictures are decoded by content, whatever their name):
# the LZW decoder read before its buffer on the first block and at the end of
# the file, a code size past 12 bits made the table set-up write past the
# decoder, a cycle in a damaged code table overran its stack, a raw code read
# past the palette, and a zero or huge picture size wrote past the image or
# allocated gigabytes. A picture whose data ends early was returned half
# decoded. Each now reads as no image; the same pixel limit as the PNG loader's.
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[currentBit (0), lastBit (0), lastByteIndex (0),]==]
    [==[currentBit (0), lastBit (0), lastByteIndex (2),]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[            const int n = readDataBlock (buffer + 2);]==]
    [==[            const int n = jmax (0, readDataBlock (buffer + 2)); // the end of the file ends the data]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[            while (code >= clearCode)
            {
                *sp++ = table[1][code];]==]
    [==[            while (code >= clearCode)
            {
                if (sp >= stack + numElementsInArray (stack) - 1)
                    return -2;

                *sp++ = table[1][code];]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[                imageWidth  = (int) ByteOrder::littleEndianShort (buf + 4);
                imageHeight = (int) ByteOrder::littleEndianShort (buf + 6);
]==]
    [==[                imageWidth  = (int) ByteOrder::littleEndianShort (buf + 4);
                imageHeight = (int) ByteOrder::littleEndianShort (buf + 6);

                if (imageWidth <= 0 || imageHeight <= 0 || (uint64) imageWidth * (uint64) imageHeight > (uint64) 1 << 26)
                    break;
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[                readImage ((buf[8] & 0x40) != 0, transparent);]==]
    [==[                if (! readImage ((buf[8] & 0x40) != 0, transparent))
                    image = {};]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[        initialise (c);
]==]
    [==[        if (c > 11)
            return false;

        initialise (c);
]==])
vandrel_patch_juce ("juce_graphics/image_formats/juce_GIFLoader.cpp"
    [==[            const int index = readLZWByte();
            if (index < 0)
                break;
]==]
    [==[            const int index = readLZWByte();
            if (! isPositiveAndBelow (index, numElementsInArray (palette)))
                return false;
]==])

#==============================================================================
# JUCE's message thread in a Linux plug-in waits for work. Its own thread (the
# VST3 wrapper's until a plug-in window hands it the host's run loop) polled
# its file descriptors and slept 1 ms in a loop: about 1,000 wake-ups a second
# per process, each one also taken from the audio thread sharing its core. It
# now blocks in poll() until a descriptor has data: posted messages (timers
# post theirs from JUCE's timer thread) arrive through the message queue's
# socket, window events through the display's. A wake-up pipe in the run loop
# interrupts the wait when the set of descriptors changes or the thread is
# asked to stop. The wait polls a copy of the set, outside the run loop's
# lock: another thread registering a descriptor, or a host's thread asking for
# them when it attaches its run loop, must not wait for the next event.
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[struct InternalRunLoop
{
public:
    InternalRunLoop() = default;
]==]
    [==[struct InternalRunLoop
{
public:
    InternalRunLoop()
    {
        [[maybe_unused]] const auto err = ::pipe2 (wakePipe, O_NONBLOCK | O_CLOEXEC);
        jassert (err == 0);
    }

    ~InternalRunLoop()
    {
        for (auto fd : wakePipe)
            if (fd >= 0)
                ::close (fd);
    }

    /* Ends a wait in sleepUntilNextEvent; a wake-up before the wait ends the next one (any thread). */
    void wakeUp()
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
    }
]==])
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[            jassert (pfdsAreSorted());
        }

        listeners.call ([] (auto& l) { l.fdCallbacksChanged(); });
    }

    void unregisterFdCallback (int fd)]==]
    [==[            jassert (pfdsAreSorted());
        }

        wakeUp();
        listeners.call ([] (auto& l) { l.fdCallbacksChanged(); });
    }

    void unregisterFdCallback (int fd)]==])
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[            jassert (pfdsAreSorted());
        }

        listeners.call ([] (auto& l) { l.fdCallbacksChanged(); });
    }

    bool dispatchPendingEvents()]==]
    [==[            jassert (pfdsAreSorted());
        }

        wakeUp();
        listeners.call ([] (auto& l) { l.fdCallbacksChanged(); });
    }

    bool dispatchPendingEvents()]==])
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[    bool sleepUntilNextEvent (int timeoutMs)
    {
        const ScopedLock sl (lock);
        return poll (pfds.data(), static_cast<nfds_t> (pfds.size()), timeoutMs) != 0;
    }
]==]
    [==[    bool sleepUntilNextEvent (int timeoutMs)
    {
        auto watched = [this]
        {
            const ScopedLock sl (lock);
            auto copy = pfds;
            copy.push_back ({ wakePipe[0], POLLIN, 0 });
            return copy;
        }();

        const auto result = poll (watched.data(), static_cast<nfds_t> (watched.size()), timeoutMs);

        if (watched.back().revents != 0)
        {
            char bytes[64];
            while (::read (wakePipe[0], bytes, sizeof (bytes)) > 0) {}
        }

        return result != 0;
    }
]==])
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[        const ScopedLock sl (lock);

        if (! sleepUntilNextEvent (0))
            return;
]==]
    [==[        const ScopedLock sl (lock);

        if (poll (pfds.data(), static_cast<nfds_t> (pfds.size()), 0) == 0)
            return;
]==])
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[    std::vector<pollfd> pfds;

    ListenerList<LinuxEventLoopInternal::Listener> listeners;
};]==]
    [==[    std::vector<pollfd> pfds;
    int wakePipe[2] { -1, -1 };

    ListenerList<LinuxEventLoopInternal::Listener> listeners;
};]==])
vandrel_patch_juce ("juce_events/native/juce_linux_Messaging.cpp"
    [==[//==============================================================================
void LinuxEventLoop::registerFdCallback (int fd, std::function<void (int)> readCallback, short eventMask)]==]
    [==[// Declared for the plug-in client's message thread (juce_LinuxMessageThread.h).
void waitForSystemQueue();
void wakeSystemQueue();

// Blocks until a registered file descriptor has data or wakeSystemQueue() is called (the message thread).
void waitForSystemQueue()
{
    if (auto* runLoop = InternalRunLoop::getInstanceWithoutCreating())
        runLoop->sleepUntilNextEvent (-1);
}

// Ends the wait of waitForSystemQueue, or the next one (any thread).
void wakeSystemQueue()
{
    if (auto* runLoop = InternalRunLoop::getInstanceWithoutCreating())
        runLoop->wakeUp();
}

//==============================================================================
void LinuxEventLoop::registerFdCallback (int fd, std::function<void (int)> readCallback, short eventMask)]==])
vandrel_patch_juce ("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
    [==[bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
]==]
    [==[bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
void waitForSystemQueue();
void wakeSystemQueue();
]==])
vandrel_patch_juce ("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
    [==[        signalThreadShouldExit();
        stopThread (-1);]==]
    [==[        signalThreadShouldExit();
        wakeSystemQueue();
        stopThread (-1);]==])
vandrel_patch_juce ("juce_audio_plugin_client/utility/juce_LinuxMessageThread.h"
    [==[            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);]==]
    [==[            if (! dispatchNextMessageOnSystemQueue (true))
                waitForSystemQueue();]==])

#==============================================================================
# What a VST3 host lists and hears of the module.

# VST3 carries no MIDI control changes: the wrapper adds a parameter for each
# controller of each channel (16 x 130) and names it to the host through
# IMidiMapping, which then sends a control change as that parameter's change.
# Those 2,080 parameters were listed beside the plug-in's own in hosts that show
# every parameter. Hidden, hosts leave them out of their lists and automation
# while the mapping, and with it MIDI learn, works as before.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[                                         static_cast<Vst::ParamID> (p) + parameterToMidiControllerOffset, nullptr, 0, 0,
                                         0, Vst::kRootUnitId));]==]
    [==[                                         static_cast<Vst::ParamID> (p) + parameterToMidiControllerOffset, nullptr, 0, 0,
                                         Vst::ParameterInfo::kIsHidden, Vst::kRootUnitId));]==])

# The plug-in reports a restored or prepared chain's latency before setState or
# setActive returns, on the host's thread, while JUCE's message thread reports
# the chain's later changes: both compare with the latency the host last heard.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[            if (details.latencyChanged && latencySamples != lastLatencySamples)
            {
                flags |= Vst::kLatencyChanged;
                lastLatencySamples = latencySamples;
            }]==]
    [==[            if (details.latencyChanged && lastLatencySamples.exchange (latencySamples) != latencySamples)
                flags |= Vst::kLatencyChanged;]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[    int lastLatencySamples = 0;
    bool blueCatPatchwork]==]
    [==[    std::atomic<int> lastLatencySamples { 0 };
    bool blueCatPatchwork]==])

# A VST3 host draws a parameter with a step count as steps, and one flagged as
# a list as a menu of its value texts. The wrapper gave step counts but never
# the list flag: choices came out as numbered steps. A discrete, non-boolean
# parameter that names its values (getAllValueStrings) is a list; the
# normalised values stay step / stepCount as before.
vandrel_patch_juce ("juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp"
    [==[                info.flags |= Vst::ParameterInfo::kIsBypass;
]==]
    [==[                info.flags |= Vst::ParameterInfo::kIsBypass;

            if (param.isDiscrete() && ! param.isBoolean() && ! param.getAllValueStrings().isEmpty())
                info.flags |= Vst::ParameterInfo::kIsList;
]==])

# VST2 hosts learn that a parameter is a switch or moves in steps, and its
# longer name, from effGetParameterProperties (opcode 56), which the wrapper did
# not answer: every parameter reached them as a continuous value. The FST
# headers name neither the opcode nor its structure, so both are declared here
# in VST 2.4's layout. Values stay normalised: the steps are given as
# normalised float steps, never as an integer range, which some hosts would
# take as the range of the values they send. The label is the parameter's
# name, which hosts such as Ardour show instead of effGetParamName's; the
# short label stays empty: it holds 7 characters, where the names are made
# unique in the 32 of effGetParamName (and the 8 of a VST3 short title).
vandrel_patch_juce ("juce_audio_plugin_client/VST/juce_VST_Wrapper.cpp"
    [==[            case Vst2::effEditIdle:                 return handleEditIdle();]==]
    [==[            case Vst2::effEditIdle:                 return handleEditIdle();
            case parameterPropertiesOpcode:         return handleGetParameterProperties (args);]==])
vandrel_patch_juce ("juce_audio_plugin_client/VST/juce_VST_Wrapper.cpp"
    [==[    pointer_sized_int handleSetSampleRate (VstOpCodeArguments args)]==]
    [==[    static constexpr int32 parameterPropertiesOpcode = 56;

    struct ParameterProperties
    {
        float stepFloat, smallStepFloat, largeStepFloat;
        char label[64];
        int32 flags, minInteger, maxInteger, stepInteger, largeStepInteger;
        char shortLabel[8];
        int16 displayIndex, category, numParametersInCategory, reserved;
        char categoryLabel[24];
        char future[16];
    };

    enum : int32 { parameterIsSwitch = 1 << 0, parameterUsesFloatStep = 1 << 2 };

    pointer_sized_int handleGetParameterProperties (VstOpCodeArguments args)
    {
        auto* param = juceParameters.getParamForIndex (args.index);
        if (param == nullptr || args.ptr == nullptr)
            return 0;

        auto& properties = *static_cast<ParameterProperties*> (args.ptr);
        zerostruct (properties);
        param->getName ((int) sizeof (properties.label) - 1).copyToUTF8 (properties.label, sizeof (properties.label));

        const auto steps = param->getNumSteps();
        if (param->isDiscrete() && steps > 1)
        {
            const auto step = 1.0f / (float) (steps - 1);
            properties.stepFloat = properties.smallStepFloat = properties.largeStepFloat = step;
            properties.flags = parameterUsesFloatStep | (param->isBoolean() ? parameterIsSwitch : 0);
        }

        return 1;
    }

    pointer_sized_int handleSetSampleRate (VstOpCodeArguments args)]==])

# The series applies in the order of the files' numbers. Adding, removing or
# editing a patch reconfigures.
file (GLOB patches CONFIGURE_DEPENDS "${VANDREL_JUCE_PATCHES}/*.patch")
list (SORT patches)
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

# The files the series changes, named by the patches' "+++ b/FILE" lines.
get_property (patchedFiles GLOBAL PROPERTY VANDREL_JUCE_PATCHED_FILES)
set (filesOfPatches "")
foreach (patch IN LISTS patches)
    file (STRINGS "${patch}" targets REGEX "^\\+\\+\\+ b/")
    foreach (target IN LISTS targets)
        string (REGEX REPLACE "^\\+\\+\\+ b/([^\t]+).*$" "\\1" file "${target}")
        if (NOT EXISTS "${VANDREL_JUCE_SOURCE_MODULES}/${file}")
            message (FATAL_ERROR "${VANDREL_JUCE_SOURCE_MODULES} has no ${file}, which the JUCE patch ${patch} changes.\nCheck whether the patch is still needed and update it.")
        endif()
        list (APPEND filesOfPatches "${file}")
    endforeach()
endforeach()
list (REMOVE_DUPLICATES filesOfPatches)

# The series applies to copies of the originals in a folder of its own. Read
# as text they have LF line endings (Debian's have CRLF), which the patches
# are written against. A dry run checks each patch first, so one whose context
# moved stops the configure before it changes anything, naming the file and
# the hunk that failed.
find_program (VANDREL_PATCH patch NO_CMAKE_FIND_ROOT_PATH)
if (NOT VANDREL_PATCH)
    message (FATAL_ERROR "GNU patch, which applies the JUCE patches, is missing: scripts/setup.sh installs it")
endif()

# Applies PATCH to the files below FOLDER; further arguments go to patch.
function (vandrel_run_patch patch folder)
    # --force asks no question (patch would ask on the terminal): a patch that
    # looks applied already fails as one that does not fit. --fuzz=0: every
    # line of context must match.
    execute_process (
        COMMAND "${VANDREL_PATCH}" --force --fuzz=0 --no-backup-if-mismatch --reject-file=-
                -p1 -d "${folder}" -i "${patch}" ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if (NOT result EQUAL 0)
        message (FATAL_ERROR "The JUCE patch ${patch} no longer applies to ${VANDREL_JUCE_SOURCE_MODULES}:\n${output}Check whether the patch is still needed and update it (${VANDREL_JUCE_PATCHES}/README.md).")
    endif()
endfunction()

set (patchedCopies "${CMAKE_BINARY_DIR}/juce-patched")
file (REMOVE_RECURSE "${patchedCopies}")
foreach (file IN LISTS filesOfPatches)
    if (NOT file IN_LIST patchedFiles)
        file (READ "${VANDREL_JUCE_SOURCE_MODULES}/${file}" text)
        set_property (GLOBAL PROPERTY "VANDREL_JUCE_PATCHED_${file}" "${text}")
        list (APPEND patchedFiles "${file}")
        set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VANDREL_JUCE_SOURCE_MODULES}/${file}")
    endif()
endforeach()
foreach (file IN LISTS patchedFiles)
    get_property (text GLOBAL PROPERTY "VANDREL_JUCE_PATCHED_${file}")
    file (WRITE "${patchedCopies}/${file}" "${text}")
endforeach()
foreach (patch IN LISTS patches)
    vandrel_run_patch ("${patch}" "${patchedCopies}" --dry-run)
    vandrel_run_patch ("${patch}" "${patchedCopies}" --silent)
endforeach()

# The copy: unchanged files keep their timestamps (file (COPY) skips those up to
# date), patched ones are written only when they differ, so a reconfigure does
# not rebuild JUCE.
set (exclusions "")
foreach (file IN LISTS patchedFiles)
    string (REPLACE "." "\\." pattern "${file}")
    list (APPEND exclusions REGEX "/${pattern}$" EXCLUDE)
endforeach()
file (COPY "${VANDREL_JUCE_SOURCE_MODULES}/" DESTINATION "${VANDREL_JUCE_MODULES}" ${exclusions})
foreach (file IN LISTS patchedFiles)
    file (COPY_FILE "${patchedCopies}/${file}" "${VANDREL_JUCE_MODULES}/${file}" ONLY_IF_DIFFERENT)
endforeach()

include ("${VANDREL_JUCE_DIR}/LV2_HELPER.cmake")
if (NOT TARGET juce::juceaide)
    add_executable (juce::juceaide IMPORTED)
    set_target_properties (juce::juceaide PROPERTIES IMPORTED_LOCATION "/usr/lib/x86_64-linux-gnu/juce/juceaide")
endif()
set (JUCE_MODULES_DIR "${VANDREL_JUCE_MODULES}" CACHE INTERNAL "The path to JUCE modules")
include ("${VANDREL_JUCE_DIR}/JUCEModuleSupport.cmake")
include ("${VANDREL_JUCE_DIR}/JUCEUtils.cmake")

file (GLOB juceModules LIST_DIRECTORIES true RELATIVE "${VANDREL_JUCE_MODULES}" "${VANDREL_JUCE_MODULES}/juce_*")
foreach (module IN LISTS juceModules)
    juce_add_module ("${VANDREL_JUCE_MODULES}/${module}" ALIAS_NAMESPACE juce)
endforeach()

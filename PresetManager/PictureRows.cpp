// libpng and libjpeg end an error by a long jump back to the target set before
// each call into them. Only plain data lives between a target and the library:
// every C++ object with a destructor is made before and outside the protected
// calls, so a jump skips none.
#include "PictureRows.h"
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>
#include <jerror.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace PresetManager::PictureRows
{
namespace
{
    struct Bytes
    {
        const juce::uint8* data;
        size_t size, position;
    };

    /** A decode that holds the whole picture (JUCE's, of 64 MB at 4096 x 4096) or
        all of a progressive JPEG's coefficients (48 to 96 MB) runs one at a time.
        Waiting for the turn looks for the stop too: not held when the stop came first. */
    class BigDecodeTurn
    {
    public:
        explicit BigDecodeTurn (const std::function<bool()>& stopped)
        {
            auto& t = turn();
            std::unique_lock<std::mutex> guard (t.lock);
            while (t.taken)
            {
                // Asked without the lock: a slow check must not keep the turn from being given back.
                guard.unlock();
                if (stopped())
                    return;
                guard.lock();
                if (t.taken)
                    t.given.wait_for (guard, std::chrono::milliseconds (50));
            }
            t.taken = held = true;
        }

        ~BigDecodeTurn()
        {
            if (! held)
                return;
            auto& t = turn();
            {
                const std::lock_guard<std::mutex> guard (t.lock);
                t.taken = false;
            }
            t.given.notify_one();
        }

        bool isHeld() const noexcept { return held; }

    private:
        struct Turn
        {
            std::mutex lock;
            std::condition_variable given;
            bool taken = false; // guarded by lock
        };

        static Turn& turn()
        {
            static Turn t;
            return t;
        }

        bool held = false;
        JUCE_DECLARE_NON_COPYABLE (BigDecodeTurn)
    };

    //==============================================================================
    namespace png
    {
        void onError (png_structp p, png_const_charp)
        {
            std::longjmp (*static_cast<std::jmp_buf*> (png_get_error_ptr (p)), 1);
        }

        void onWarning (png_structp, png_const_charp) {}

        void read (png_structp p, png_bytep out, png_size_t length)
        {
            auto& in = *static_cast<Bytes*> (png_get_io_ptr (p));
            if (in.size - in.position < length)
                png_error (p, "cut short");
            std::memcpy (out, in.data + in.position, length);
            in.position += length;
        }

        struct Reader
        {
            std::jmp_buf jump;
            png_structp png = nullptr;
            png_infop info = nullptr;
            Bytes bytes {};
            png_uint_32 width = 0, height = 0;
            int interlace = 0;
            bool hasAlpha = false;
        };

        // Reads the header and sets the rows up as 8-bit RGBA.
        bool readHeader (Reader& r)
        {
            if (setjmp (r.jump) != 0)
                return false;
            png_set_read_fn (r.png, &r.bytes, read);
            png_read_info (r.png, r.info);
            int depth = 0, colour = 0;
            png_get_IHDR (r.png, r.info, &r.width, &r.height, &depth, &colour, &r.interlace, nullptr, nullptr);
            r.hasAlpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (r.png, r.info, PNG_INFO_tRNS) != 0;
            png_set_expand (r.png);
            png_set_strip_16 (r.png);
            if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb (r.png);
            png_set_add_alpha (r.png, 0xff, PNG_FILLER_AFTER);
            png_read_update_info (r.png, r.info);
            return png_get_rowbytes (r.png, r.info) == (size_t) r.width * 4;
        }

        bool readRows (Reader& r, juce::uint8* rgba, juce::PixelARGB* pixels, Sink& sink, const std::function<bool()>& stopped)
        {
            if (setjmp (r.jump) != 0)
                return false;
            for (png_uint_32 y = 0; y < r.height; ++y)
            {
                if (stopped())
                    return false;
                png_read_row (r.png, rgba, nullptr);
                if (! sink.wantsRow ((int) y))
                    continue;
                for (png_uint_32 x = 0; x < r.width; ++x)
                {
                    const auto* p = rgba + 4 * x;
                    pixels[x].setARGB (p[3], p[0], p[1], p[2]);
                    pixels[x].premultiply();
                }
                sink.row ((int) y, pixels);
            }
            // The rest of the file too: a file cut short, or a damaged chunk after the rows, is no picture.
            png_read_end (r.png, nullptr);
            return true;
        }

        /** Non-interlaced PNGs a row at a time; an interlaced one is left to the whole decode (false, handled). */
        bool decode (const juce::uint8* data, size_t size, Sink& sink, const std::function<bool()>& stopped, bool& handled)
        {
            Reader r;
            r.bytes = { data, size, 0 };
            r.png = png_create_read_struct (PNG_LIBPNG_VER_STRING, &r.jump, onError, onWarning);
            if (r.png != nullptr)
                r.info = png_create_info_struct (r.png);

            bool ok = false;
            handled = true;
            if (r.info != nullptr && readHeader (r))
            {
                if (r.interlace != PNG_INTERLACE_NONE)
                {
                    handled = false;
                }
                else
                {
                    std::vector<juce::uint8> rgba ((size_t) r.width * 4);
                    std::vector<juce::PixelARGB> pixels ((size_t) r.width);
                    ok = sink.begin ({ (int) r.width, (int) r.height }, (int) r.width, (int) r.height) && readRows (r, rgba.data(), pixels.data(), sink, stopped);
                }
            }
            png_destroy_read_struct (&r.png, &r.info, nullptr);
            return ok;
        }
    }

    //==============================================================================
    namespace jpeg
    {
        struct Errors
        {
            jpeg_error_mgr manager;
            std::jmp_buf jump;
        };

        void onError (j_common_ptr c)
        {
            std::longjmp (reinterpret_cast<Errors*> (c->err)->jump, 1);
        }

        // A corrupt-data warning ends the decode too, as JUCE's decoder does; an
        // unknown JFIF or Adobe version code is harmless.
        void onMessage (j_common_ptr c, int level)
        {
            if (level < 0 && c->err->msg_code != JWRN_ADOBE_XFORM && c->err->msg_code != JWRN_JFIF_MAJOR)
                onError (c);
        }

        void noOp (j_decompress_ptr) {}

        struct Progress
        {
            jpeg_progress_mgr manager; // first: libjpeg hands back its address
            const std::function<bool()>* stopped = nullptr;
        };

        // Called at every row libjpeg takes in or gives out: the one place the
        // intake of a progressive file, whole before its first row, can stop.
        // It ends the decode as an error does.
        void onProgress (j_common_ptr c)
        {
            if ((*reinterpret_cast<Progress*> (c->progress)->stopped)())
                onError (c);
        }

        // The whole file is in the buffer: wanting more means it was cut short.
        boolean fill (j_decompress_ptr c)
        {
            ERREXIT (c, JERR_INPUT_EOF);
            return FALSE;
        }

        void skip (j_decompress_ptr c, long count)
        {
            if (count <= 0)
                return;
            if ((unsigned long) count > c->src->bytes_in_buffer)
                ERREXIT (c, JERR_INPUT_EOF);
            c->src->next_input_byte += count;
            c->src->bytes_in_buffer -= (size_t) count;
        }

        struct Reader
        {
            jpeg_decompress_struct info {};
            Errors errors {};
            jpeg_source_mgr source {};
            Progress progress {};
            bool created = false, progressive = false;
        };

        bool readHeader (Reader& r, const juce::uint8* data, size_t size)
        {
            if (setjmp (r.errors.jump) != 0)
                return false;
            jpeg_create_decompress (&r.info);
            r.created = true;
            r.progress.manager.progress_monitor = onProgress;
            r.info.progress = &r.progress.manager;
            r.source.init_source = noOp;
            r.source.term_source = noOp;
            r.source.fill_input_buffer = fill;
            r.source.skip_input_data = skip;
            r.source.resync_to_restart = jpeg_resync_to_restart;
            r.source.next_input_byte = data;
            r.source.bytes_in_buffer = size;
            r.info.src = &r.source;
            jpeg_read_header (&r.info, TRUE);
            r.progressive = jpeg_has_multiple_scans (&r.info) != FALSE;
            return true;
        }

        bool start (Reader& r, unsigned int denominator)
        {
            if (setjmp (r.errors.jump) != 0)
                return false;
            r.info.out_color_space = JCS_RGB;
            r.info.scale_num = 1;
            r.info.scale_denom = denominator;
            jpeg_start_decompress (&r.info);
            return r.info.output_components == 3;
        }

        bool readRows (Reader& r, juce::uint8* rgb, juce::PixelARGB* pixels, Sink& sink, const std::function<bool()>& stopped)
        {
            if (setjmp (r.errors.jump) != 0)
                return false;
            const auto width = r.info.output_width;
            while (r.info.output_scanline < r.info.output_height)
            {
                if (stopped())
                    return false;
                const auto y = (int) r.info.output_scanline;
                JSAMPROW rows[] = { rgb };
                if (jpeg_read_scanlines (&r.info, rows, 1) != 1)
                    return false;
                if (! sink.wantsRow (y))
                    continue;
                for (JDIMENSION x = 0; x < width; ++x)
                    pixels[x].setARGB (0xff, rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]);
                sink.row (y, pixels);
            }
            jpeg_finish_decompress (&r.info);
            return true;
        }

        bool decode (const juce::uint8* data, size_t size, Sink& sink, const DetailWanted& atLeast, const std::function<bool()>& stopped)
        {
            Reader r;
            r.info.err = jpeg_std_error (&r.errors.manager);
            r.errors.manager.error_exit = onError;
            r.errors.manager.emit_message = onMessage;
            r.progress.stopped = &stopped;

            bool ok = false;
            const auto read = readHeader (r, data, size);
            // A progressive file's coefficients are all held until its last scan.
            std::optional<BigDecodeTurn> turn;
            if (read && r.progressive)
                turn.emplace (stopped);
            if (read && (! turn.has_value() || turn->isHeld()))
            {
                // The smallest reduction the sink still gets its detail from.
                const auto w = (int) r.info.image_width, h = (int) r.info.image_height;
                const auto wanted = atLeast (w, h);
                unsigned int denominator = 8;
                while (denominator > 1 && ((w + (int) denominator - 1) / (int) denominator < wanted.x
                                           || (h + (int) denominator - 1) / (int) denominator < wanted.y))
                    denominator /= 2;

                if (start (r, denominator))
                {
                    std::vector<juce::uint8> rgb ((size_t) r.info.output_width * 3);
                    std::vector<juce::PixelARGB> pixels ((size_t) r.info.output_width);
                    ok = sink.begin ({ w, h }, (int) r.info.output_width, (int) r.info.output_height)
                      && readRows (r, rgb.data(), pixels.data(), sink, stopped);
                }
            }
            if (r.created)
                jpeg_destroy_decompress (&r.info);
            return ok;
        }
    }

    //==============================================================================
    /** The bytes as a stream that ends once stopped() turns true. JUCE's decoders
        read as they decode, so a stop reads to them as a file cut short, on
        which they give up. */
    class StoppableInput : public juce::InputStream
    {
    public:
        StoppableInput (const void* data, size_t size, const std::function<bool()>& s) : bytes (data, size, false), stopped (s) {}

        juce::int64 getTotalLength() override      { return bytes.getTotalLength(); }
        bool isExhausted() override                { return hasStopped() || bytes.isExhausted(); }
        int read (void* destination, int count) override { return hasStopped() ? 0 : bytes.read (destination, count); }
        juce::int64 getPosition() override         { return bytes.getPosition(); }
        bool setPosition (juce::int64 position) override { return bytes.setPosition (position); }

    private:
        bool hasStopped()
        {
            stop = stop || stopped();
            return stop;
        }

        juce::MemoryInputStream bytes;
        const std::function<bool()>& stopped;
        bool stop = false;
    };

    /** JUCE's decoder, whole, then the rows handed over. */
    bool decodeWhole (const void* data, size_t size, Sink& sink, const std::function<bool()>& stopped)
    {
        const BigDecodeTurn turn (stopped);
        if (! turn.isHeld())
            return false;
        StoppableInput input (data, size, stopped);
        const auto image = juce::ImageFileFormat::loadFrom (input);
        if (stopped())
            return false;
        if (image.isNull() || ! sink.begin ({ image.getWidth(), image.getHeight() }, image.getWidth(), image.getHeight()))
            return false;

        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
        std::vector<juce::PixelARGB> pixels ((size_t) bitmap.width);
        for (int y = 0; y < bitmap.height; ++y)
        {
            if (stopped())
                return false;
            if (! sink.wantsRow (y))
                continue;
            for (int x = 0; x < bitmap.width; ++x)
            {
                const auto* p = bitmap.getPixelPointer (x, y);
                switch (bitmap.pixelFormat)
                {
                    case juce::Image::ARGB:           pixels[(size_t) x] = *reinterpret_cast<const juce::PixelARGB*> (p); break;
                    case juce::Image::RGB:            pixels[(size_t) x].set (*reinterpret_cast<const juce::PixelRGB*> (p)); break;
                    case juce::Image::SingleChannel:  pixels[(size_t) x].set (*reinterpret_cast<const juce::PixelAlpha*> (p)); break;
                    case juce::Image::UnknownFormat:  return false;
                }
            }
            sink.row (y, pixels.data());
        }
        return true;
    }
}

bool decode (const void* data, size_t size, Sink& sink, const DetailWanted& atLeast, const std::function<bool()>& stopped)
{
    const auto* d = static_cast<const juce::uint8*> (data);
    if (d == nullptr || size < 8)
        return false;

    if (std::memcmp (d, "\x89PNG\r\n\x1a\n", 8) == 0)
    {
        bool handled = false;
        const auto ok = png::decode (d, size, sink, stopped, handled);
        if (handled)
            return ok;
    }
    else if (d[0] == 0xFF && d[1] == 0xD8)
    {
        return jpeg::decode (d, size, sink, atLeast, stopped);
    }
    return decodeWhole (data, size, sink, stopped);
}

} // namespace PresetManager::PictureRows

#include "PackPicture.h"
#include "PackImage.h"
#include "PictureRows.h"

namespace PresetManager
{
namespace
{
    constexpr float tileDesign = 131.0f, stripDesignWidth = 622.0f, stripDesignHeight = 37.0f;

    /** The part of a strip of the picture that a row of aspect width / height shows when filled and centred. */
    juce::Rectangle<float> shownPart (juce::Rectangle<int> strip, float aspect)
    {
        auto r = strip.toFloat();
        if (r.isEmpty())
            return {};
        if (r.getWidth() / r.getHeight() > aspect)
            return r.withSizeKeepingCentre (r.getHeight() * aspect, r.getHeight());
        return r.withSizeKeepingCentre (r.getWidth(), r.getWidth() / aspect);
    }

    /** The square as the tile cuts it from a picture of this size: a portrait
        picture's runs from half the difference to its right edge. */
    juce::Rectangle<int> squareOf (juce::Point<int> picture)
    {
        return juce::Rectangle<int> ((int) (std::abs (picture.x - picture.y) * 0.5), 0, picture.y, picture.y)
                   .getIntersection ({ picture.x, picture.y });
    }

    /** What a pack row shows of a picture of this size: of the middle fifth of its height, the part a row of this aspect fills. */
    juce::Rectangle<float> rowPartOf (juce::Point<int> picture, float aspect)
    {
        return shownPart ({ 0, (int) (picture.y * 0.4), picture.x, (int) (picture.y * 0.2) }, aspect);
    }

    /** Averages the pixels that fall into a region of the picture into the cells
        of a smaller grid (a box filter over premultiplied pixels), as the rows
        pass. Where a cell spans many pixels, an even spread of about six a side
        stands for them all: a 4096-pixel side made 131 takes every fifth row
        and column, which looks the same and costs a twenty-fifth. */
    class Reducer
    {
    public:
        explicit Reducer (juce::Point<int> wantedSize) : wanted (wantedSize) {}

        /** How large the decoded picture must be for the region to give the wanted size. */
        juce::Point<int> detailNeeded (juce::Rectangle<float> region, juce::Point<int> picture) const
        {
            if (region.isEmpty())
                return {};
            return { (int) std::ceil ((float) wanted.x * (float) picture.x / region.getWidth()),
                     (int) std::ceil ((float) wanted.y * (float) picture.y / region.getHeight()) };
        }

        /** The region in the picture's own pixels; the rows come at decodedWidth x decodedHeight. */
        void begin (juce::Rectangle<float> region, juce::Point<int> picture, int decodedWidth, int decodedHeight)
        {
            if (region.isEmpty())
                return;
            const auto sx = (float) decodedWidth / (float) picture.x, sy = (float) decodedHeight / (float) picture.y;
            const auto r = juce::Rectangle<float> (region.getX() * sx, region.getY() * sy, region.getWidth() * sx, region.getHeight() * sy);
            rows = mapping (decodedHeight, r.getY(), r.getHeight(), wanted.y, cells.y);
            const auto columnCells = mapping (decodedWidth, r.getX(), r.getWidth(), wanted.x, cells.x);
            for (size_t x = 0; x < columnCells.size(); ++x)
                if (columnCells[x] >= 0)
                    columns.push_back ({ (int) x, columnCells[x] });
            sums.assign ((size_t) cells.x * (size_t) cells.y * 5, 0);
        }

        /** True for a row whose pixels go into a cell. */
        bool wantsRow (int y) const noexcept
        {
            return ! sums.empty() && juce::isPositiveAndBelow (y, (int) rows.size()) && rows[(size_t) y] >= 0;
        }

        /** The cell of each pixel along one side, -1 outside the region: each pixel
            goes to the cell its centre falls in, or, where the region has fewer
            pixels than cells wanted, each to one cell of its own. */
        static std::vector<int> mapping (int count, float start, float length, int wantedCells, int& cellCount)
        {
            std::vector<int> map ((size_t) count, -1);
            std::vector<float> at ((size_t) count, -1.0f);
            int inside = 0;
            for (int i = 0; i < count; ++i)
                if (const auto a = ((float) i + 0.5f - start) / length; a >= 0.0f && a < 1.0f)
                    at[(size_t) i] = a, ++inside;

            cellCount = juce::jmax (1, juce::jmin (wantedCells, inside));
            constexpr int samplesPerCell = 6;
            const auto step = juce::jmax (1, inside / (cellCount * samplesPerCell));
            int next = 0, seen = 0;
            for (int i = 0; i < count; ++i)
                if (at[(size_t) i] >= 0.0f && seen++ % step == step / 2)
                    map[(size_t) i] = inside <= wantedCells ? next++ : juce::jmin (cellCount - 1, (int) (at[(size_t) i] * (float) cellCount));
            return map;
        }

        void row (int y, const juce::PixelARGB* pixels)
        {
            if (! wantsRow (y))
                return;
            auto* line = sums.data() + (size_t) rows[(size_t) y] * (size_t) cells.x * 5;
            for (const auto& [x, c] : columns)
            {
                auto* cell = line + (size_t) c * 5;
                const auto& p = pixels[x];
                cell[0] += p.getAlpha();
                cell[1] += p.getRed();
                cell[2] += p.getGreen();
                cell[3] += p.getBlue();
                cell[4] += 1;
            }
        }

        /** The averages as an image of the wanted size: scaled up when the region had fewer pixels. */
        juce::Image finish() const
        {
            if (sums.empty())
                return {};
            juce::Image image (juce::Image::ARGB, cells.x, cells.y, false, juce::SoftwareImageType());
            const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
            if (bitmap.data == nullptr)
                return {};
            for (int y = 0; y < cells.y; ++y)
                for (int x = 0; x < cells.x; ++x)
                {
                    const auto* cell = sums.data() + ((size_t) y * (size_t) cells.x + (size_t) x) * 5;
                    const auto n = juce::jmax ((juce::uint32) 1, cell[4]);
                    const auto average = [&] (int i) { return (juce::uint8) ((cell[i] + n / 2) / n); };
                    reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y))->setARGB (average (0), average (1), average (2), average (3));
                }
            if (cells == wanted)
                return image;
            return image.rescaled (wanted.x, wanted.y, juce::Graphics::mediumResamplingQuality);
        }

    private:
        juce::Point<int> wanted, cells;
        std::vector<int> rows;
        std::vector<std::pair<int, int>> columns; // picture column, cell
        std::vector<juce::uint32> sums;
    };

    /** Both pictures of a pack from one decode: the tile from the square, the row's strip. */
    struct TileAndRow : PictureRows::Sink
    {
        explicit TileAndRow (PackPictureSize s)
            : aspect ((float) s.stripWidth / (float) s.stripHeight), tile ({ s.tileSide, s.tileSide }), strip ({ s.stripWidth, s.stripHeight })
        {
        }

        juce::Point<int> detailNeeded (juce::Point<int> picture) const
        {
            const auto a = tile.detailNeeded (squareOf (picture).toFloat(), picture);
            const auto b = strip.detailNeeded (rowPartOf (picture, aspect), picture);
            return { juce::jmax (a.x, b.x), juce::jmax (a.y, b.y) };
        }

        bool begin (juce::Point<int> picture, int width, int height) override
        {
            square = squareOf (picture);
            if (square.isEmpty() || width <= 0 || height <= 0)
                return false;
            tile.begin (square.toFloat(), picture, width, height);
            strip.begin (rowPartOf (picture, aspect), picture, width, height);
            return true;
        }

        bool wantsRow (int y) const override { return tile.wantsRow (y) || strip.wantsRow (y); }

        void row (int y, const juce::PixelARGB* pixels) override
        {
            tile.row (y, pixels);
            strip.row (y, pixels);
        }

        float aspect;
        Reducer tile, strip;
        juce::Rectangle<int> square;
    };
}

PackPictureSize PackPictureSize::forScale (float scale)
{
    const auto s = juce::jlimit (0.25f, 4.0f, std::ceil (scale * 4.0f - 0.01f) / 4.0f);
    return { (int) std::ceil (tileDesign * s), (int) std::ceil (stripDesignWidth * s), (int) std::ceil (stripDesignHeight * s) };
}

size_t PackPicture::getBytes() const
{
    const auto bytes = [] (const juce::Image& image) { return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 4 : 0; };
    return bytes (tile) + bytes (strip);
}

PackPicture makePackPicture (const juce::MemoryBlock& bytes, PackPictureSize size, const std::function<bool()>& stopped)
{
    if (size.tileSide <= 0 || size.stripWidth <= 0 || size.stripHeight <= 0
        || PackImage::checkBytes (bytes.getData(), bytes.getSize()).isNotEmpty())
        return {};

    TileAndRow sink (size);
    if (! PictureRows::decode (bytes.getData(), bytes.getSize(), sink,
                               [&sink] (int w, int h) { return sink.detailNeeded ({ w, h }); }, stopped))
        return {};

    PackPicture picture { sink.tile.finish(), sink.strip.finish(), sink.square };
    if (picture.tile.isNull())
        return {};
    return picture;
}

} // namespace PresetManager

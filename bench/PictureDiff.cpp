// Compares the pictures of two builds of the editor, pixel for pixel:
//   reverb_picture_diff BEFORE_DIR AFTER_DIR OUT_DIR [NAME_PART]
// For every PNG of AFTER_DIR whose name holds NAME_PART (default "EditorPicturesWindow") and that BEFORE_DIR holds
// too, it prints the largest difference of any channel and the share of pixels that differ, and leaves in OUT_DIR
// the two side by side with a third panel marking the differing pixels (white; black where they agree).
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
struct Difference
{
    int largest = 0;    // of any channel, 0..255
    long differing = 0; // pixels
    long beyond8 = 0;   // pixels differing by more than 8 in some channel
    long beyond32 = 0;  // and by more than 32
    long pixels = 0;
    bool sizesMatch = true;
};

Difference compare (const juce::Image& before, const juce::Image& after, juce::Image& marks)
{
    Difference d;
    if (before.getBounds() != after.getBounds())
    {
        d.sizesMatch = false;
        return d;
    }
    marks = juce::Image (juce::Image::RGB, after.getWidth(), after.getHeight(), true);
    const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData m (marks, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
        {
            const auto p = a.getPixelColour (x, y);
            const auto q = b.getPixelColour (x, y);
            const int largest = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                            std::abs (p.getBlue() - q.getBlue()) });
            d.largest = std::max (d.largest, largest);
            d.differing += largest > 0 ? 1 : 0;
            d.beyond8 += largest > 8 ? 1 : 0;
            d.beyond32 += largest > 32 ? 1 : 0;
            ++d.pixels;
            if (largest > 0)
                m.setPixelColour (x, y, juce::Colours::white);
        }
    return d;
}

juce::Image sideBySide (const juce::Image& before, const juce::Image& after, const juce::Image& marks)
{
    const int w = after.getWidth();
    juce::Image out (juce::Image::RGB, 3 * w, after.getHeight(), true);
    juce::Graphics g (out);
    g.drawImageAt (before, 0, 0);
    g.drawImageAt (after, w, 0);
    g.drawImageAt (marks, 2 * w, 0);
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s BEFORE_DIR AFTER_DIR OUT_DIR [NAME_PART]\n", argv[0]);
        return 2;
    }
    const juce::File beforeDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File afterDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::File outDir (juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));
    const juce::String part (argc > 4 ? argv[4] : "EditorPicturesWindow");
    outDir.createDirectory();

    int compared = 0;
    std::printf ("| picture | largest channel difference | pixels that differ | by more than 8 | by more than 32 |\n"
                 "|---|---|---|---|---|\n");
    for (const auto& after : afterDir.findChildFiles (juce::File::findFiles, false, "*.png"))
    {
        if (! after.getFileName().contains (part) || after.getFileName().contains ("side-by-side"))
            continue;
        const auto before = beforeDir.getChildFile (after.getFileName());
        if (! before.existsAsFile())
            continue;
        const auto a = juce::ImageFileFormat::loadFrom (before);
        const auto b = juce::ImageFileFormat::loadFrom (after);
        juce::Image marks;
        const auto d = compare (a, b, marks);
        ++compared;
        if (! d.sizesMatch)
        {
            std::printf ("| %s | sizes differ | |\n", after.getFileNameWithoutExtension().toRawUTF8());
            continue;
        }
        const auto share = [&d] (long n) { return 100.0 * (double) n / (double) std::max (1L, d.pixels); };
        std::printf ("| %s | %d | %ld of %ld (%.3f %%) | %ld (%.3f %%) | %ld (%.3f %%) |\n",
                     after.getFileNameWithoutExtension().toRawUTF8(), d.largest, d.differing, d.pixels,
                     share (d.differing), d.beyond8, share (d.beyond8), d.beyond32, share (d.beyond32));
        const auto file = outDir.getChildFile (after.getFileNameWithoutExtension() + "-side-by-side.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (sideBySide (a, b, marks), out);
    }
    return compared > 0 ? 0 : 1;
}

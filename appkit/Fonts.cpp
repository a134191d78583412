#include "appkit/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace vendrel::appkit
{
namespace
{
// A noncharacter: no font maps it, so every typeface draws it as its missing-glyph outline.
constexpr juce::juce_wchar kNoLetter = 0xffff;
constexpr float kRowTextWidth = 300.0f; // pixels of a menu row's text

juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar letter)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (letter), glyphs, offsets);
    juce::Path outline;
    if (! glyphs.isEmpty())
        typeface.getOutlineForGlyph (glyphs.getFirst(), outline);
    return outline;
}

/** A typeface and the outline it draws for a letter it lacks. */
struct Face
{
    juce::Typeface::Ptr typeface;
    juce::Path missing;

    explicit Face (juce::Typeface::Ptr t) : typeface (std::move (t)), missing (outlineOf (*typeface, kNoLetter)) {}

    bool has (juce::juce_wchar letter) const
    {
        return juce::CharacterFunctions::isWhitespace (letter) || outlineOf (*typeface, letter) != missing;
    }
};

/** The installed fonts that stand in for letters, found through fontconfig and loaded once per file. */
class StandIns
{
public:
    /** A typeface with the letter, or null when no installed font has it. */
    juce::Typeface* forLetter (juce::juce_wchar letter)
    {
        const juce::ScopedLock held (lock);
        const auto known = letters.find (letter);
        if (known != letters.end())
            return known->second;
        return letters[letter] = find (letter);
    }

private:
    juce::Typeface* find (juce::juce_wchar letter)
    {
        for (const auto& file : candidates (letter))
            if (const auto* face = load (file); face != nullptr && face->has (letter))
                return face->typeface.get();
        return nullptr;
    }

    /** The font files fontconfig names for the letter, best first, each once. */
    static juce::StringArray candidates (juce::juce_wchar letter)
    {
        juce::StringArray files;
        auto* pattern = FcNameParse (reinterpret_cast<const FcChar8*> ("sans-serif"));
        auto* wanted = FcCharSetCreate();
        if (pattern == nullptr || wanted == nullptr || ! FcCharSetAddChar (wanted, static_cast<FcChar32> (letter))
            || ! FcPatternAddCharSet (pattern, FC_CHARSET, wanted) || ! FcPatternAddBool (pattern, FC_SCALABLE, FcTrue)
            || ! FcConfigSubstitute (nullptr, pattern, FcMatchPattern))
        {
            if (wanted != nullptr)
                FcCharSetDestroy (wanted);
            if (pattern != nullptr)
                FcPatternDestroy (pattern);
            return files;
        }
        FcDefaultSubstitute (pattern);

        FcResult result = FcResultNoMatch;
        if (auto* fonts = FcFontSort (nullptr, pattern, FcFalse, nullptr, &result))
        {
            for (int i = 0; i < fonts->nfont; ++i)
            {
                FcCharSet* held = nullptr;
                FcChar8* file = nullptr;
                if (FcPatternGetCharSet (fonts->fonts[i], FC_CHARSET, 0, &held) == FcResultMatch
                    && FcCharSetHasChar (held, static_cast<FcChar32> (letter))
                    && FcPatternGetString (fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
                    files.addIfNotAlreadyThere (juce::String::fromUTF8 (reinterpret_cast<const char*> (file)));
            }
            FcFontSetDestroy (fonts);
        }
        FcCharSetDestroy (wanted);
        FcPatternDestroy (pattern);
        return files;
    }

    /** The first face of a font file (that of a collection too: its faces share their letters), or null. */
    const Face* load (const juce::String& path)
    {
        const auto known = files.find (path);
        if (known != files.end())
            return known->second.get();

        juce::MemoryBlock bytes;
        std::unique_ptr<Face> face;
        if (juce::File (path).loadFileAsData (bytes))
            // JUCE 7 hands back a typeface even for bytes FreeType rejects; such a one has no family name.
            if (auto typeface = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
                typeface != nullptr && typeface->getName().isNotEmpty())
                face = std::make_unique<Face> (typeface);
        return (files[path] = std::move (face)).get();
    }

    juce::CriticalSection lock;
    std::unordered_map<juce::juce_wchar, juce::Typeface*> letters;
    std::map<juce::String, std::unique_ptr<Face>> files;
};

StandIns& standIns()
{
    static StandIns shared;
    return shared;
}

/** Draws each letter from its own typeface when that has it, else from a stand-in. Glyph numbers are the letters
    themselves, as in every FreeType typeface of JUCE 7, so each glyph finds its way back to the typeface it came
    from; a run of letters from one typeface is laid out by that typeface, with its kerning. */
class FallbackTypeface final : public juce::Typeface
{
public:
    explicit FallbackTypeface (juce::Typeface::Ptr ownTypeface)
        : juce::Typeface (ownTypeface->getName(), ownTypeface->getStyle()), own (std::move (ownTypeface))
    {
    }

    float getAscent() const override { return own.typeface->getAscent(); }
    float getDescent() const override { return own.typeface->getDescent(); }
    float getHeightToPointsFactor() const override { return own.typeface->getHeightToPointsFactor(); }
    bool isHinted() const override { return own.typeface->isHinted(); }

    float getStringWidth (const juce::String& text) override
    {
        float width = 0.0f;
        forEachRun (text, [&width] (juce::Typeface& source, const juce::String& run)
                    { width += source.getStringWidth (run); });
        return width;
    }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
    {
        xOffsets.add (0.0f);
        float x = 0.0f;
        forEachRun (text,
                    [&] (juce::Typeface& source, const juce::String& run)
                    {
                        juce::Array<int> runGlyphs;
                        juce::Array<float> runOffsets;
                        source.getGlyphPositions (run, runGlyphs, runOffsets);
                        glyphs.addArray (runGlyphs);
                        for (int i = 1; i < runOffsets.size(); ++i)
                            xOffsets.add (x + runOffsets[i]);
                        x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
                    });
    }

    bool getOutlineForGlyph (int glyph, juce::Path& path) override
    {
        return sourceOf (static_cast<juce::juce_wchar> (glyph)).getOutlineForGlyph (glyph, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float height) override
    {
        return sourceOf (static_cast<juce::juce_wchar> (glyph)).getEdgeTableForGlyph (glyph, transform, height);
    }

    bool isSuitableForFont (const juce::Font& font) const override { return own.typeface->isSuitableForFont (font); }

private:
    juce::Typeface& sourceOf (juce::juce_wchar letter)
    {
        const juce::ScopedLock held (lock);
        auto known = sources.find (letter);
        if (known == sources.end())
        {
            auto* standIn = own.has (letter) ? nullptr : standIns().forLetter (letter);
            known = sources.emplace (letter, standIn != nullptr ? standIn : own.typeface.get()).first;
        }
        return *known->second;
    }

    template <typename Visit>
    void forEachRun (const juce::String& text, Visit&& visit)
    {
        auto start = text.getCharPointer();
        juce::Typeface* runSource = nullptr;
        for (auto p = start; ! p.isEmpty(); ++p)
        {
            auto* source = &sourceOf (*p);
            if (source != runSource && runSource != nullptr)
            {
                visit (*runSource, juce::String (start, p));
                start = p;
            }
            runSource = source;
        }
        if (runSource == nullptr)
            return;
        // Text one typeface holds whole, the usual case, is handed on as it is.
        visit (*runSource, start == text.getCharPointer()
                               ? text
                               : juce::String (start, text.getCharPointer().findTerminatingNull()));
    }

    const Face own;
    juce::CriticalSection lock;
    std::unordered_map<juce::juce_wchar, juce::Typeface*> sources;
};

/** The falling-back typeface over a typeface, one per family and style, kept for the program. */
juce::Typeface::Ptr fallbackOver (const juce::Typeface::Ptr& typeface)
{
    if (typeface == nullptr || dynamic_cast<FallbackTypeface*> (typeface.get()) != nullptr)
        return typeface;

    static juce::CriticalSection lock;
    static std::map<std::pair<juce::String, juce::String>, juce::Typeface::Ptr> made;
    const juce::ScopedLock held (lock);
    auto& entry = made[{ typeface->getName(), typeface->getStyle() }];
    if (entry == nullptr)
        entry = new FallbackTypeface (typeface);
    return entry;
}
} // namespace

juce::Font makeFont (const FontSpec& spec)
{
    // Restyling a font drops its typeface in JUCE 7, so an embedded typeface is never asked for bold.
    auto font = spec.typeface != nullptr ? juce::Font (spec.typeface).withHeight (spec.height)
                                         : juce::Font (spec.height, spec.bold ? juce::Font::bold : juce::Font::plain);
    return withFallback (spec.tracking != 0.0f ? font.withExtraKerningFactor (spec.tracking) : font);
}

juce::Font withFallback (const juce::Font& font)
{
    const auto typeface = font.getTypefacePtr();
    const auto over = fallbackOver (typeface);
    if (over == typeface)
        return font;

    juce::Font fallingBack (over);
    fallingBack.setHeight (font.getHeight());
    fallingBack.setHorizontalScale (font.getHorizontalScale());
    fallingBack.setExtraKerningFactor (font.getExtraKerningFactor());
    fallingBack.setUnderline (font.isUnderlined());
    return fallingBack;
}

juce::String shortened (const juce::String& text, const std::function<bool (const juce::String&)>& fits)
{
    if (fits (text))
        return text;
    auto kept = text;
    while (kept.isNotEmpty() && ! fits (kept + "..."))
        kept = kept.dropLastCharacters (1).trimEnd();
    return kept + "...";
}

FallbackLook::FallbackLook() = default;

FallbackLook::~FallbackLook() = default;

FallbackLook& FallbackLook::shared()
{
    static FallbackLook look;
    return look;
}

juce::String FallbackLook::rowText (const juce::String& text)
{
    const auto font = getPopupMenuFont();
    return shortened (text, [&font] (const juce::String& s) { return font.getStringWidthFloat (s) <= kRowTextWidth; });
}

juce::Font FallbackLook::getPopupMenuFont()
{
    return withFallback (juce::LookAndFeel_V4::getPopupMenuFont());
}

juce::Font FallbackLook::getAlertWindowTitleFont()
{
    // JUCE's title is the message font made bold, which drops the falling-back typeface: it is put back on.
    return withFallback (juce::LookAndFeel_V4::getAlertWindowTitleFont());
}

juce::Font FallbackLook::getAlertWindowMessageFont()
{
    return withFallback (juce::LookAndFeel_V4::getAlertWindowMessageFont());
}

juce::Font FallbackLook::getAlertWindowFont()
{
    return withFallback (juce::LookAndFeel_V4::getAlertWindowFont());
}

juce::Font FallbackLook::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return withFallback (juce::LookAndFeel_V4::getTextButtonFont (button, buttonHeight));
}
} // namespace vendrel::appkit

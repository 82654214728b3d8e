// The window: its size from the settings, the resize limits and aspect, the
// scaling of the design and the host's parameter look-up under the mouse.
#include "EditorFixture.h"

namespace editor_window_test
{

namespace
{
void writeSettingsFile (const juce::String& width, const juce::String& height)
{
    const auto file = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile);
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<Vandrel2><PARAM id=\"Width\" value=\"" + width + "\"/>"
                                       "<PARAM id=\"Height\" value=\"" + height + "\"/></Vandrel2>"));
}

/** The scale the root panel is drawn at, along x and y. */
juce::Point<float> scaleOf (const juce::Component& c)
{
    const auto t = c.getTransform();
    return { t.mat00, t.mat11 };
}
} // namespace

TEST_F (EditorFixture, OpensAtTheDefaultSizeWithoutSettingsAndScalesTheWholeDesign)
{
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1062);
    EXPECT_EQ (e.getHeight(), 683);
    EXPECT_EQ (root().getBounds(), juce::Rectangle<int> (0, 0, 1586, 1020));
    EXPECT_NEAR (scaleOf (root()).x, 0.66961f, 1.0e-5f);
    EXPECT_NEAR (scaleOf (root()).y, 683.0f / 1020.0f, 1.0e-5f);
    // The design's bottom-right corner lands on the window's.
    EXPECT_EQ (e.getLocalPoint (&root(), juce::Point<int> (1586, 1020)), juce::Point<int> (1062, 683));
    EXPECT_EQ (e.getNumChildComponents(), 2); // the root panel and JUCE's resize corner
}

TEST_F (EditorFixture, OpensAtTheSizeOfTheSettingsFile)
{
    writeSettingsFile ("1189.0", "765.0");
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1189);
    EXPECT_EQ (e.getHeight(), 765);
    EXPECT_NEAR (scaleOf (root()).x, 1189.0f / 1586.0f, 1.0e-5f);
}

TEST_F (EditorFixture, ResizesWithinTheLimitsAtTheDesignAspectAndStoresEverySize)
{
    auto& e = open();
    ASSERT_TRUE (e.isResizable());
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 793);
    EXPECT_EQ (constrainer->getMinimumHeight(), 510);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1586);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1020);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1586.0 / 1020.0, 1.0e-9);

    struct Case { juce::Rectangle<int> asked; int width, height; };
    for (const auto& c : { Case { { 0, 0, 3000, 2000 }, 1586, 1020 },
                           Case { { 0, 0, 100, 100 }, 793, 510 },
                           Case { { 0, 0, 1189, 765 }, 1189, 765 } })
    {
        SCOPED_TRACE (c.asked.toString());
        e.setBoundsConstrained (c.asked);
        EXPECT_NEAR ((double) e.getWidth() / e.getHeight(), 1586.0 / 1020.0, 0.003);
        EXPECT_NEAR (e.getWidth(), c.width, 1);
        EXPECT_NEAR (e.getHeight(), c.height, 1);
        EXPECT_EQ ((int) state().getValue ("Width"), e.getWidth());
        EXPECT_EQ ((int) state().getValue ("Height"), e.getHeight());
        EXPECT_NEAR (scaleOf (root()).x, (float) e.getWidth() / 1586.0f, 1.0e-5f);
    }
}

TEST_F (EditorFixture, TheHostFindsTheParameterOfTheControlUnderTheMouse)
{
    auto& e = open();
    const auto& parameters = processor->getParameters();
    const auto amountIndex = parameters.indexOf (processor->getParameterMap().getParameter ("Amount"));
    ASSERT_GE (amountIndex, 0);

    EXPECT_EQ (e.getControlParameterIndex (root().macroKnobLight), amountIndex);
    EXPECT_EQ (e.getControlParameterIndex (root().macroKnobDark), amountIndex);

    juce::Component noId, notAParameter, hidden;
    notAParameter.setComponentID ("SettingsWidget");
    // A parameter the host never sees has an index in another list: it must not leak.
    hidden.setComponentID ("AlwOn");
    ASSERT_NE (processor->getParameterMap().getParameter ("AlwOn"), nullptr);
    for (auto* c : { &noId, &notAParameter, &hidden })
        EXPECT_EQ (e.getControlParameterIndex (*c), -1) << c->getComponentID();
}

} // namespace editor_window_test

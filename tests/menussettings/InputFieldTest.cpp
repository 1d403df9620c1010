/*
 * Exercises text entry at two levels. A table of strings goes straight through the static
 * ApplyTyping filter, which needs no scene. After that, live fields are built on scene nodes and
 * fed through InputFeeder, whose characters and keys reach the focused field during the next Step.
 * What a field stores and what its Text shows are checked separately, since caret, mask and
 * placeholder exist only in the shown text. The scene tests end with SceneLoader::Shutdown so the
 * next one starts with no leftover nodes.
 */
#include <gtest/gtest.h>

#include "MenuPopUps.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/SceneLoader.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace Quillfen::Platform;

namespace {

// One typing step: typed is applied to before under the given content type and must give after. A
// limit of 0 means no limit; otherwise it counts UTF-8 bytes and a character is never cut in half.
struct TypingCase {
    const char* before;
    const char* typed;
    InputField::ContentType type;
    std::size_t limit;
    const char* after;
};

class InputFieldTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(InputFieldTypingTest, TypedTextIsFilteredByTheFieldsType) {
    const TypingCase& c = GetParam();
    EXPECT_EQ(InputField::ApplyTyping(c.before, c.typed, c.type, c.limit), c.after);
}

using T = InputField::ContentType;
// Backspace removes a whole character, so "café" loses both bytes of its last letter, and on an
// empty string it does nothing. With limit 4, "日本" keeps only its first character: 3 bytes fit, 6
// would not. Number fields take a minus sign only at the start, so "1" plus "-2" gives "12", and a
// decimal field drops the second point of "-1.2.5".
INSTANTIATE_TEST_SUITE_P(
    Typing, InputFieldTypingTest,
    ::testing::Values(TypingCase{"", "hello", T::Standard, 0, "hello"}, TypingCase{"abc", "\b", T::Standard, 0, "ab"},
                      TypingCase{"", "\b\b", T::Standard, 0, ""}, TypingCase{"a\tb\n", "c\r", T::Standard, 0, "a\tb\nc"},
                      TypingCase{"caf", "é!", T::Standard, 0, "café!"}, TypingCase{"café", "\b", T::Standard, 0, "caf"},
                      TypingCase{"", "日本", T::Standard, 4, "日"}, TypingCase{"abc", "de", T::Standard, 4, "abcd"},
                      TypingCase{"", "-12a3", T::IntegerNumber, 0, "-123"}, TypingCase{"1", "-2", T::IntegerNumber, 0, "12"},
                      TypingCase{"", "é5", T::IntegerNumber, 0, "5"}, TypingCase{"", "-1.2.5", T::DecimalNumber, 0, "-1.25"}));

TEST(InputFieldTest, TypingReachesOnlyTheFocusedFieldAndReturnEndsTheEdit) {
    MenusTest::Screen screen;
    Node* root = SceneLoader::ActiveScene()->CreateNode("Fields");
    // The Text sits on the same node as the field here and has no separate placeholder component,
    // so it has to show both the hint and the typed text.
    auto make = [&](const char* name) {
        Node* node = SceneLoader::ActiveScene()->CreateNode(name, root);
        node->AddComponent<Button>();
        auto* text = node->AddComponent<Text>();
        auto* field = node->AddComponent<InputField>();
        field->textComponent = text;
        field->placeholder = "type here";
        return field;
    };
    InputField* first = make("First");
    InputField* second = make("Second");
    screen.Step();
    EXPECT_EQ(first->textComponent->text, "type here");
    std::string changed, ended;
    // Both callbacks write to locals of this test, which outlive the fields because the scene is
    // shut down before the function returns.
    first->onValueChanged = [&](const std::string& t) { changed = t; };
    first->onEndEdit = [&](const std::string& t) { ended = t; };

    first->GetNode().GetComponent<Button>()->Click();
    InputFeeder::TypeText("ab");
    screen.Step();
    EXPECT_EQ(first->GetText(), "ab");
    // The caret is part of the shown text only; GetText and onValueChanged carry the bare "ab".
    EXPECT_EQ(first->textComponent->text, "ab|");
    EXPECT_EQ(changed, "ab");
    EXPECT_EQ(second->GetText(), "");

    // Focus moves at once: the first field's onEndEdit has already run when this call returns,
    // without a frame in between.
    second->ActivateInputField();
    EXPECT_EQ(ended, "ab");
    EXPECT_FALSE(first->IsFocused());
    InputFeeder::TypeText("z");
    screen.Step();
    EXPECT_EQ(first->GetText(), "ab");
    EXPECT_EQ(second->GetText(), "z");

    InputFeeder::KeyDown(KeyCode::Return);
    screen.Step();
    EXPECT_EQ(InputField::Focused(), nullptr);
    EXPECT_EQ(second->textComponent->text, "z");
    SceneLoader::Shutdown();
}

TEST(InputFieldTest, APasswordFieldShowsOneAsteriskPerCharacterAndKeepsWhatWasTyped) {
    // The mask counts characters, not bytes: this word is 8 characters but 10 bytes in UTF-8.
    EXPECT_EQ(InputField::Displayed("pässwörd", InputField::InputType::Password, "*"), "********");
    EXPECT_EQ(InputField::Displayed("", InputField::InputType::Password, "*"), "");
    EXPECT_EQ(InputField::Displayed("open", InputField::InputType::Standard, "*"), "open");

    MenusTest::Screen screen;
    Node* node = SceneLoader::ActiveScene()->CreateNode("Password");
    node->AddComponent<Button>();
    auto* text = node->AddComponent<Text>();
    auto* field = node->AddComponent<InputField>();
    field->textComponent = text;
    field->inputType = InputField::InputType::Password;
    field->placeholder = "password";
    screen.Step();
    // The field is still empty, so the hint is shown in plain letters although the input type is
    // Password.
    EXPECT_EQ(text->text, "password");
    node->GetComponent<Button>()->Click();
    InputFeeder::TypeText("s3cr\xc3\xa9t");
    screen.Step();
    EXPECT_EQ(field->GetText(), "s3cr\xc3\xa9t");
    // Six characters were typed in seven bytes, which gives six mask marks and then the caret. The
    // default mark is a bullet, unlike the asterisk passed to Displayed above.
    EXPECT_EQ(text->text, "\u2022\u2022\u2022\u2022\u2022\u2022|");
    field->DeactivateInputField();
    EXPECT_EQ(text->text, "\u2022\u2022\u2022\u2022\u2022\u2022");
    SceneLoader::Shutdown();
}

TEST(InputFieldTest, APlaceholderTextOfItsOwnShowsOnlyWhileTheFieldIsEmptyAndIdle) {
    MenusTest::Screen screen;
    Node* node = SceneLoader::ActiveScene()->CreateNode("Name");
    node->AddComponent<Button>();
    Text* text = SceneLoader::ActiveScene()->CreateNode("Text", node)->AddComponent<Text>();
    Text* hint = SceneLoader::ActiveScene()->CreateNode("Hint", node)->AddComponent<Text>();
    auto* field = node->AddComponent<InputField>();
    field->textComponent = text;
    // With a Text of its own for the hint, the field's main Text stays empty instead of borrowing
    // the placeholder.
    field->placeholderComponent = hint;
    field->placeholder = "your name";
    screen.Step();
    EXPECT_EQ(hint->text, "your name");
    EXPECT_EQ(text->text, "");
    field->ActivateInputField();
    // Focus alone hides the hint, even before a character is typed.
    EXPECT_EQ(hint->text, "");
    EXPECT_EQ(text->text, "|");
    InputFeeder::TypeText("al");
    screen.Step();
    field->DeactivateInputField();
    EXPECT_EQ(hint->text, "");
    EXPECT_EQ(text->text, "al");
    SceneLoader::Shutdown();
}

}  // namespace

/*
 * Builds the wallet's panels in code and connects them to each other and to the lobby. Each
 * builder makes a card, adds the panel's component to the card's parent, fills in the component's
 * node pointers and colours, and returns the component. The entry point first removes the lobby's
 * nodes of the same names, then collects the new panel nodes in one struct. From that struct it
 * fills the cashier's pointers and, last, those of the lobby's own scripts and pages. Positions
 * are given relative to the node that holds the widget.
 */
#include "wallet/CashierLayout.h"

#include <functional>
#include <string>
#include <utility>

#include "account/UserController.h"
#include "account/WebPages.h"
#include "account/WebSettings.h"
#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "lobby/MenuScript.h"
#include "lobby/RummyLobyScript.h"
#include "lobby/RummyLobyTopPanel.h"
#include "wallet/AddCash.h"
#include "wallet/AddCoins.h"
#include "wallet/BonusSummary.h"
#include "wallet/CashierPanel.h"
#include "wallet/RedeemPanel.h"
#include "wallet/TransactionPanel.h"
#include "wallet/TransactionRow.h"
#include "wallet/VIPPanel.h"

using engine::Color;
using engine::InputField;
using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace {
// Named apart from the other wallet layouts' helpers, which share a unity batch with these.
namespace cashier_parts {

// Fully transparent; given as a shadow colour, it leaves the text without a visible shadow.
constexpr Color kClear{0, 0, 0, 0};
constexpr Vec2 kClose{56, 50};

// The panels the wallet puts on the lobby's canvas, which its menus and buttons are pointed at.
struct Panels {
    Node* cashier = nullptr;
    Node* addCash = nullptr;
    // This panel and links are handed to the cashier only; wireIntoLobby does not use them.
    Node* addCoins = nullptr;
    Node* redeem = nullptr;
    // The side menu does not get this one: its TransactionPanel pointer receives the cashier, and
    // the history is handed to the cashier and the account page.
    Node* history = nullptr;
    Node* bonus = nullptr;
    Node* links = nullptr;
};

// A quiet link on a cream card: dark ink on a faint capsule.
Node& cardLink(Node& card, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
               std::function<void()> onClick) {
    Node& link = Widgets::linkButton(card, name, caption, position, size, std::move(onClick));
    // The styling is laid over what linkButton made, and relies on that node having both an image
    // and a text.
    link.image()->tint = Color{0, 0, 0, 0.07f};
    link.text()->fontSize = TypeScale::caption;
    link.text()->color = Palette::secondary;
    link.text()->shadow = kClear;
    return link;
}

// The small label over a field or an amount.
Node& caption(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size,
              Color ink = Palette::inkSoft, Align align = Align::Left) {
    Node& node = Widgets::label(parent, name, text, position, size, TypeScale::caption, ink, align);
    node.text()->bold = true;
    return node;
}

Node& closeCross(Node& card, std::function<void()> onClick) {
    // Placed from the card's own width, so it keeps 20 units to the right edge: on an 820 wide
    // card x is 820 - 56 - 20 = 744.
    return Widgets::button(card, "CloseBtn", "\u00d7", {card.size.x - kClose.x - 20, 18}, kClose, std::move(onClick),
                           Palette::secondary);
}

Node& field(Node& card, const std::string& name, const std::string& placeholder, Vec2 position, Vec2 size,
            InputField::Content content) {
    Node& node = Widgets::input(card, name, placeholder, position, content, size);
    // A general limit for names, codes and account numbers. The amount fields lower it to 9 after
    // calling this.
    node.inputField()->characterLimit = 40;
    return node;
}

// A dark well on the card holding an amount: its caption, the amount in gold, and a line under it.
Node& balanceTile(Node& card, const std::string& name, const std::string& title, const std::string& hint, Vec2 position,
                  Vec2 size) {
    // Inner widths leave 18 units on each side: a tile 238 wide gives its texts 202.
    Node& tile = Widgets::panel(card, name, position, size, Palette::bar, Pictures::inset);
    caption(tile, "Caption", title, {18, 12}, {size.x - 36, 24}, Palette::onDarkMuted);
    Node& value =
        Widgets::label(tile, "Value", "", {18, 38}, {size.x - 36, 48}, TypeScale::heading, Palette::gold, Align::Left);
    value.text()->bold = true;
    Widgets::label(tile, "Hint", hint, {18, 88}, {size.x - 36, 26}, TypeScale::caption, Palette::onDarkFaint,
                   Align::Left);
    // The value label is returned, not the tile, because the caller keeps the node whose text
    // changes.
    return value;
}

// ---- the cashier ---------------------------------------------------------------------------------

CashierPanel& buildCashier(Node& canvas) {
    Node& card = Modal::build(canvas, "CashierPanel", {230, 80}, {820, 560});
    // The component sits on the card's parent, the node that stands for the whole panel. The
    // button handlers below keep a reference to it, so it must stay at the same address for as
    // long as those buttons can be pressed.
    auto& cashier = card.parent()->addComponent<CashierPanel>();
    Modal::title(card, "Cashier", {20, 18}, {780, 56});
    closeCross(card, [&cashier] { cashier.Close(); });

    // Three tiles of 238 at a step of 255 leave gaps of 17. The last ends at 546 + 238 = 784,
    // which is 36 from the right edge, the same as on the left.
    const Vec2 tile{238, 124};
    cashier.playableCoin = &balanceTile(card, "PlayableTile", "PLAYABLE", "Yours to play with", {36, 96}, tile);
    cashier.amount = &balanceTile(card, "DepositTile", "DEPOSITED", "Added by you", {291, 96}, tile);
    cashier.withdrawAmount =
        &balanceTile(card, "WithdrawTile", "WITHDRAWABLE", "Winnings to take out", {546, 96}, tile);

    Modal::message(card, "Note", "Deposits stay in your wallet to play with; winnings can go to your bank.", {36, 232},
                   {748, 40}, TypeScale::caption + 2);

    // Same width and x positions as the tiles, so each action stands under a balance. Move both
    // rows together.
    const Vec2 action{238, 66};
    Widgets::button(
        card, "AddCashBtn", "Add cash", {36, 290}, action, [&cashier] { cashier.AddCash(); }, Palette::accent);
    Widgets::button(
        card, "WithdrawBtn", "Withdraw", {291, 290}, action, [&cashier] { cashier.Withdrawl(); }, Palette::royal);
    Widgets::button(
        card, "HistoryBtn", "History", {546, 290}, action, [&cashier] { cashier.History(); }, Palette::primary);

    // Four links of 178 at a step of 190 leave gaps of 12, and the row ends at 606 + 178 = 784
    // like the rows above it.
    const Vec2 link{178, 40};
    cardLink(card, "CouponBtn", "Have a coupon? \u203a", {36, 388}, link, [&cashier] { cashier.AddCoins(); });
    cardLink(card, "BonusBtn", "Bonus summary \u203a", {226, 388}, link, [&cashier] { cashier.Bonus(); });
    cardLink(card, "StatementBtn", "Web statement \u203a", {416, 388}, link, [&cashier] { cashier.Statement(); });
    cardLink(card, "LinksBtn", "Policies & help \u203a", {606, 388}, link, [&cashier] { cashier.Links(); });

    Widgets::icon(card, "Lock", {36, 470}, {40, 40}, "coin", Palette::cardFace);
    // Starts at 88, just right of the icon that ends at 76. The alignment is set to left
    // afterwards so the lines begin beside the icon.
    Modal::message(card, "Secure",
                   "You pay on our secure payment page in your browser. Your balance here updates when you come back.",
                   {88, 458}, {696, 64}, TypeScale::caption)
        .text()
        ->alignment = Align::Left;
    return cashier;
}

void buildCashierPopUp(Node& canvas, CashierPanel& cashier) {
    Node& card = Modal::build(canvas, "CashierPopUp", {340, 200}, {600, 320});
    // This pop-up has no component of its own. The cashier holds its node, and both buttons call
    // the cashier.
    cashier.PopUp = card.parent();
    Modal::title(card, "Withdrawals", {20, 18}, {560, 56});
    Modal::message(card, "Message",
                   "Withdrawals open after your first deposit. Add cash once, then your winnings can go to your bank "
                   "account.",
                   {36, 86}, {528, 120}, TypeScale::body);
    // The two buttons call different methods, hidePopUp here and closePopUp below; keep each with
    // its caption.
    Widgets::button(
        card, "AccountBtn", "My account", {80, 234}, {200, 60}, [&cashier] { cashier.hidePopUp(); }, Palette::accent);
    Widgets::button(
        card, "CloseBtn", "Close", {320, 234}, {200, 60}, [&cashier] { cashier.closePopUp(); }, Palette::secondary);
}

// ---- deposits -------------------------------------------------------------------------------------

Node& quickButton(Node& card, const std::string& name, int rupees, Vec2 position, Vec2 size,
                  std::function<void()> onClick) {
    // The rupees given here make the caption only. What a press does is decided by the handler the
    // caller passes.
    Node& button = Widgets::button(card, name, "\u20b9" + std::to_string(rupees), position, size, std::move(onClick),
                                   Palette::secondary);
    button.text()->fontSize = TypeScale::lead;
    return button;
}

AddCash& buildAddCash(Node& canvas) {
    Node& card = Modal::build(canvas, "addCash", {290, 100}, {700, 520});
    auto& form = card.parent()->addComponent<AddCash>();
    // The form repaints the quick buttons with these two colours. The unselected one is the colour
    // quickButton gives them at first, so a button looks the same before and after its first
    // repaint.
    form.unselected = Palette::secondary;
    form.selected = Palette::accent;
    Modal::title(card, "Add cash", {20, 18}, {660, 56});
    closeCross(card, [&form] { form.closepanel(); });
    // The ₹50 is written out in the text, so it has to change together with AddCash::kMinimum.
    Modal::message(card, "Message", "Pick an amount or type your own. The least you can add is \u20b950.", {44, 80},
                   {612, 44}, TypeScale::body - 2);

    const Vec2 quick{140, 70};
    // Each quick amount stands in three places: the number here for the caption, the action that
    // writes it into the field, and the table in AddCash::markQuickAmount. Change them together,
    // or a button could show one amount and enter another.
    form.fiftyBtn = &quickButton(card, "fiftyBtn", 50, {44, 140}, quick, [&form] { form.FiftyAction(); });
    form.onehundredBtn =
        &quickButton(card, "onehundredBtn", 100, {200, 140}, quick, [&form] { form.OneHunderdAction(); });
    form.twohundredBtn =
        &quickButton(card, "twohundredBtn", 200, {356, 140}, quick, [&form] { form.twoHunderdAction(); });
    form.fivehundredBtn =
        &quickButton(card, "fivehundredBtn", 500, {512, 140}, quick, [&form] { form.FiveHunderdAction(); });

    caption(card, "AmountCaption", "AMOUNT (\u20b9)", {44, 232}, {300, 26});
    form.amount = &field(card, "amount", "Amount in rupees", {44, 260}, {612, 60}, InputField::Content::Number);
    // Nine digits allow at most 999999999 rupees, which still fits a 32-bit int.
    form.amount->inputField()->characterLimit = 9;

    Widgets::button(
        card, "AddBtn", "Add cash", {200, 350}, {300, 66}, [&form] { form.AddAction(); }, Palette::accent);
    Modal::message(card, "Footnote",
                   "You pay on the secure payment page in your browser. Your balance updates when you come back.",
                   {44, 436}, {612, 56}, TypeScale::caption);
    return form;
}

Pellora::AddCoins& buildAddCoins(Node& canvas) {
    Node& card = Modal::build(canvas, "AddCoins", {290, 60}, {700, 600});
    auto& form = card.parent()->addComponent<Pellora::AddCoins>();
    form.unselected = Palette::secondary;
    form.selected = Palette::accent;
    // showMark puts the glyph and the tint on couponImage: check for a code the server accepts,
    // uncheck for one it refuses.
    form.check = {"\u2713", Palette::online};
    form.uncheck = {"\u2715", Palette::offline};
    Modal::title(card, "Add cash with a coupon", {20, 18}, {660, 56});
    closeCross(card, [&form] { form.Close(); });
    Modal::message(card, "Message", "Pick an amount, then check your coupon before you pay.", {44, 78}, {612, 44},
                   TypeScale::body - 2);

    const Vec2 quick{140, 66};
    float x = 44;
    // One pass for each quick amount. x runs through 44, 200, 356 and 512, each step being the 140
    // of the button and a gap of 16.
    for (const int rupees : {100, 250, 500, 1000}) {
        // std::to_string puts in no thousands separator, so the caption for 1000 is written by
        // hand. Another amount of four digits would need the same.
        const std::string label = rupees == 1000 ? "\u20b91,000" : "\u20b9" + std::to_string(rupees);
        // rupees is captured by value because the loop variable is gone when the button is
        // pressed; form is captured by reference and refers to the component itself.
        Node& button = Widgets::button(
            card, "Amount" + std::to_string(rupees), label, {x, 134}, quick, [&form, rupees] { form.Amount(rupees); },
            Palette::secondary);
        button.text()->fontSize = TypeScale::lead;
        // The amount the button passes to Amount is also the one it is lit for, so a new entry in
        // the loop needs no second table.
        form.quickAmounts.emplace_back(&button, rupees);
        x += 156;
    }

    caption(card, "AmountCaption", "AMOUNT (\u20b9)", {44, 218}, {300, 26});
    // The placeholder tells the player the order the form needs: AddAction does nothing while
    // price is still 0, and only a quick amount raises it from there.
    form.coinAmount =
        &field(card, "coinAmount", "Pick an amount above first", {44, 246}, {612, 58}, InputField::Content::Number);
    form.coinAmount->inputField()->characterLimit = 9;

    caption(card, "CouponCaption", "COUPON CODE (OPTIONAL)", {44, 320}, {400, 26});
    // Standard content, as a code may hold letters; the limit of 40 from field stays.
    form.promoCode = &field(card, "promoCode", "Coupon code", {44, 348}, {430, 58}, InputField::Content::Standard);
    Widgets::button(
        card, "CheckBtn", "Check", {490, 348}, {166, 58}, [&form] { form.validatedCouponCode(); }, Palette::primary);

    // One node carries both parts of the mark: its image takes the tint and its text the glyph.
    form.couponImage = &Widgets::icon(card, "couponImage", {44, 420}, {40, 40}, Pictures::dot, Palette::online);
    Node& glyph = *form.couponImage;
    // The text has to be added before the lines below can style it. It starts empty because
    // showMark sets the glyph when an answer comes.
    glyph.addText("").fontSize = TypeScale::body;
    glyph.text()->bold = true;
    glyph.text()->color = Palette::onDark;
    form.couponText =
        &Widgets::label(card, "couponText", "", {96, 414}, {560, 52}, TypeScale::body - 2, Palette::ink, Align::Left);

    Widgets::button(
        card, "AddBtn", "Add cash", {200, 494}, {300, 66}, [&form] { form.AddAction(); }, Palette::accent);
    return form;
}

// ---- withdrawals ----------------------------------------------------------------------------------

Pellora::RedeemPanel& buildRedeem(Node& canvas) {
    Node& card = Modal::build(canvas, "RedeemPanel", {170, 28}, {940, 664});
    auto& form = card.parent()->addComponent<Pellora::RedeemPanel>();
    Modal::title(card, "Withdraw winnings", {20, 18}, {900, 56});
    // Unlike on the other panels, the cross is also kept in the form, as closeButton.
    form.closeButton = &closeCross(card, [&form] { form.Close(); });

    // Widgets on the strip are placed from its corner, not the card's: the rules text ends at 440
    // + 396 = 836, 24 short of the strip's width, matching the 24 on the left.
    Node& strip = Widgets::panel(card, "BalanceStrip", {40, 84}, {860, 96}, Palette::bar, Pictures::inset);
    caption(strip, "Caption", "YOU CAN WITHDRAW", {24, 10}, {400, 24}, Palette::onDarkMuted);
    form.totalCoin =
        &Widgets::label(strip, "totalCoin", "", {24, 34}, {420, 54}, TypeScale::title, Palette::gold, Align::Left);
    form.totalCoin->text()->bold = true;
    Widgets::label(strip, "Rules", "At least \u20b9100, in whole rupees", {440, 30}, {396, 40}, TypeScale::body - 2,
                   Palette::onDarkFaint, Align::Right);

    // Two columns start at 40 and 480. With 420 each they leave a gap of 20 and end at 900, level
    // with the balance strip.
    const Vec2 input{420, 56};
    caption(card, "AmountCaption", "AMOUNT TO WITHDRAW (\u20b9)", {40, 194}, {420, 26});
    form.RedeemCoin = &field(card, "RedeemCoin", "Amount in rupees", {40, 222}, input, InputField::Content::Number);
    form.RedeemCoin->inputField()->characterLimit = 9;
    // Takes the place of a field in the right column, with the same size, so the state lines up
    // with the amount beside it.
    form.bankState =
        &Widgets::label(card, "bankState", "", {480, 222}, input, TypeScale::body - 2, Palette::groupPure, Align::Left);
    form.bankState->text()->bold = true;

    caption(card, "NameCaption", "ACCOUNT HOLDER NAME", {40, 294}, {420, 26});
    form.AccountHolderName =
        &field(card, "AccountHolderName", "Name as on the account", {40, 322}, input, InputField::Content::Standard);
    caption(card, "IfscCaption", "IFSC CODE", {480, 294}, {420, 26});
    form.IFSC = &field(card, "IFSC", "e.g. SBIN0001234", {480, 322}, input, InputField::Content::Standard);
    caption(card, "NumberCaption", "ACCOUNT NUMBER", {40, 394}, {420, 26});
    // Both number fields have the same content type and the same limit of 40, so a number that can
    // be entered in one can be entered in the other.
    form.AcouontNumber = &field(card, "AcouontNumber", "Account number", {40, 422}, input, InputField::Content::Number);
    caption(card, "ConfirmCaption", "RE-ENTER ACCOUNT NUMBER", {480, 394}, {420, 26});
    form.ConfAcouontNumber =
        &field(card, "ConfAcouontNumber", "Account number again", {480, 422}, input, InputField::Content::Number);

    form.Note = &Modal::message(card, "Note",
                                "Only winnings can be withdrawn; deposits stay in your wallet to play with. The money "
                                "goes to the verified bank account above.",
                                {40, 492}, {860, 56}, TypeScale::caption);
    form.submitButton = &Widgets::button(
        card, "SubmitBtn", "Withdraw", {320, 570}, {300, 66}, [&form] { form.SubmitAction(); }, Palette::accent);
    // Two colours handed to the form, for a field that is open and for one that is locked; nothing
    // is painted with them here.
    form.openField = Palette::field;
    form.lockedField = Color::rgb(0xe9ede9);
    // Stands 20 to the right of the button, which ends at 620. At 575 with a size of 56 its middle
    // is at 603, level with the button's.
    form.loading = &Widgets::spinner(card, "loading", {640, 575}, 56);
    form.loading->image()->tint = Palette::primary;
    // Hidden from the start, so that the panel does not open with the spinner showing.
    form.loading->setActive(false);
    return form;
}

// ---- history --------------------------------------------------------------------------------------

constexpr float kRowWidth = 1040;
// Less than the pitch of 64 used in buildHistory, which leaves 6 units between rows.
constexpr float kRowHeight = 58;

TransactionRow& buildRow(Node& container) {
    // The name comes from the number of children before this one is added: Row0, then Row1 and so
    // on. The position is left at the container's corner.
    Node& node = Widgets::panel(container, "Row" + std::to_string(container.childCount()), {0, 0},
                                {kRowWidth, kRowHeight}, Palette::field, Pictures::panel);
    auto& row = node.addComponent<TransactionRow>();
    row.creditInk = Palette::groupPure;
    row.debitInk = Palette::danger;
    row.waitingTint = Palette::accent;
    row.refusedTint = Palette::danger;
    row.settledTint = Palette::primary;
    // The columns are date 16 to 186, details 196 to 620, state 628 to 728, amount 736 to 906 and
    // balance 914 to 1026. The captions in buildHistory repeat these numbers for all but the
    // state, so a column moves in both places.
    row.Date = &Widgets::label(node, "Date", "", {16, 0}, {170, kRowHeight}, TypeScale::caption, Palette::inkSoft,
                               Align::Left);
    row.Description =
        &Widgets::label(node, "Description", "", {196, 5}, {424, 28}, TypeScale::body - 2, Palette::ink, Align::Left);
    row.Description->text()->bold = true;
    // Second line of the details column, under the description: it covers 32 to 54 of the row's
    // 58.
    row.TransactionID = &Widgets::label(node, "TransactionID", "", {196, 32}, {424, 22}, TypeScale::micro,
                                        Palette::inkSoft, Align::Left);
    // Centred in the row: 15 above, 28 high and 15 below. The word goes on the same node as the
    // pill, so hiding the node hides both.
    row.State = &Widgets::panel(node, "State", {628, 15}, {100, 28}, Palette::primary, Pictures::pill);
    row.State->addText("").fontSize = TypeScale::micro;
    row.State->text()->bold = true;
    row.State->text()->color = Palette::onDark;
    row.State->setActive(false);
    row.Amount =
        &Widgets::label(node, "Amount", "", {736, 0}, {170, kRowHeight}, TypeScale::body, Palette::ink, Align::Right);
    row.Amount->text()->bold = true;
    row.Balance = &Widgets::label(node, "Balance", "", {914, 0}, {112, kRowHeight}, TypeScale::caption,
                                  Palette::inkSoft, Align::Right);
    return row;
}

TransactionPanel& buildHistory(Node& canvas) {
    Node& card = Modal::build(canvas, "TransactionPanel", {90, 50}, {1100, 620});
    auto& list = card.parent()->addComponent<TransactionPanel>();
    Modal::title(card, "Transactions", {20, 18}, {1060, 56});
    closeCross(card, [&list] { list.Close(); });

    Node& heading = card.addChild("Heading");
    // Starts at the same x as the container below and has the row's width, so equal offsets inside
    // both line up. With 30 on each side, 1040 fills the card's 1100.
    heading.position = {30, 82};
    heading.size = {kRowWidth, 28};
    caption(heading, "Date", "DATE", {16, 0}, {170, 28});
    caption(heading, "Details", "DETAILS", {196, 0}, {424, 28});
    caption(heading, "Amount", "AMOUNT", {736, 0}, {170, 28}, Palette::inkSoft, Align::Right);
    caption(heading, "Balance", "BALANCE", {914, 0}, {112, 28}, Palette::inkSoft, Align::Right);

    Node& container = card.addChild("container");
    container.position = {30, 114};
    // The container starts at 114 and the buttons at 516. That leaves 402, enough for six rows of
    // 64 (384), so raising kRowsShown past six needs a new layout.
    container.size = {kRowWidth, TransactionPanel::kRowsShown * 64.0f};
    list.container = &container;
    // Must equal the 64 in the container's height above, or the rows would no longer fill it
    // exactly.
    list.rowPitch = 64;
    // The panel makes its rows through this function. The return type is written out because a
    // lambda would otherwise return a TransactionRow by value instead of the row on the node.
    list.cell = [](Node& into) -> TransactionRow& { return buildRow(into); };
    list.status = &Modal::message(card, "status", "", {130, 240}, {840, 120}, TypeScale::body);

    // Moves by a full page. Negative steps go towards the newer entries and positive ones, on the
    // Older button, towards the older.
    list.newerButton = &Widgets::button(
        card, "NewerBtn", "\u2039 Newer", {30, 516}, {160, 56},
        [&list] { list.scrollBy(-TransactionPanel::kRowsShown); }, Palette::secondary);
    list.pageText =
        &Widgets::label(card, "pageText", "", {200, 516}, {180, 56}, TypeScale::caption + 2, Palette::inkSoft);
    list.olderButton = &Widgets::button(
        card, "OlderBtn", "Older \u203a", {390, 516}, {160, 56},
        [&list] { list.scrollBy(TransactionPanel::kRowsShown); }, Palette::secondary);
    Widgets::button(
        card, "RefreshBtn", "Refresh", {580, 516}, {160, 56}, [&list] { list.getPurchaseHistory(); }, Palette::primary);
    // card is itself a reference, so the handler refers to the node and not to something local to
    // this function. The user and the settings are looked up at each press, so the address carries
    // the token of that moment, or an empty one when there is no user.
    cardLink(card, "StatementBtn", "Full statement on the web \u203a", {770, 524}, {300, 40}, [&card] {
        const UserController* user = UserController::getInstance();
        card.engine().platform().openURL(WebPages::cashier(card.engine().service<WebSettings>(), "TRANSCATION",
                                                           user ? user->ACCESS_TOKEN : std::string()));
    });
    return list;
}

// ---- bonus and links ------------------------------------------------------------------------------

BonusSummary& buildBonusSummary(Node& canvas) {
    Node& card = Modal::build(canvas, "BonusSummaryPanel", {240, 60}, {800, 600});
    auto& summary = card.parent()->addComponent<BonusSummary>();
    Modal::title(card, "Bonus summary", {20, 18}, {760, 56});
    closeCross(card, [&summary] { summary.Close(); });

    Node& tile = Widgets::panel(card, "BalanceTile", {40, 84}, {720, 100}, Palette::bar, Pictures::inset);
    Widgets::icon(tile, "BonusIcon", {22, 20}, {60, 60}, "bonus", Palette::cardFace);
    caption(tile, "Caption", "YOUR BONUS BALANCE", {100, 14}, {400, 24}, Palette::onDarkMuted);
    summary.bonusBalance =
        &Widgets::label(tile, "bonusBalance", "", {100, 38}, {400, 52}, TypeScale::title, Palette::gold, Align::Left);
    summary.bonusBalance->text()->bold = true;

    Modal::message(card, "Message", "Bonus is extra money for play, on top of your cash.", {40, 196}, {720, 40},
                   TypeScale::body - 2);
    // Lies inside the area of the table built below, which covers 248 to 568. The two can share it
    // because BonusSummary shows one and hides the other.
    summary.tableButton = &Widgets::button(
        card, "SummaryBtn", "How bonus works", {250, 300}, {300, 64}, [&summary] { summary.SummaryTable(); },
        Palette::primary);

    Node& table = card.addChild("bonusData");
    table.position = {40, 248};
    // Four rows at a step of 80 make 320. Another row needs more height here and on the card.
    table.size = {720, 320};
    summary.bonusData = &table;
    // The first member names the row's node; the other two are the texts the player reads.
    const struct {
        const char* name;
        const char* what;
        const char* how;
    } kRows[] = {
        {"Coupon", "Coupon bonus", "Check a coupon code when you add cash; its bonus comes with the deposit."},
        {"Referral", "Referral bonus", "Invite friends with your referral code and earn a referral bonus."},
        {"Where", "In the lobby", "Your bonus balance shows in the top bar, next to your cash."},
        {"Withdraw", "Withdrawals", "Bonus stays for play. Only winnings can go to your bank."},
    };
    float y = 0;
    // Each row is 72 high and y grows by 80, so they start at 0, 80, 160 and 240 with gaps of 8.
    for (const auto& row : kRows) {
        Node& line = Widgets::panel(table, row.name, {0, y}, {720, 72}, Palette::field, Pictures::panel);
        Widgets::label(line, "What", row.what, {18, 0}, {196, 72}, TypeScale::body - 2, Palette::secondary, Align::Left)
            .text()
            ->bold = true;
        Widgets::label(line, "How", row.how, {214, 4}, {490, 64}, TypeScale::caption + 1, Palette::ink, Align::Left);
        y += 80;
    }
    return summary;
}

VIPPanel& buildLinks(Node& canvas) {
    Node& card = Modal::build(canvas, "VIPPanel", {290, 130}, {700, 450});
    auto& links = card.parent()->addComponent<VIPPanel>();
    Modal::title(card, "Policies & help", {20, 18}, {660, 56});
    closeCross(card, [&links] { links.Close(); });
    // The order matters: a caption's index is what goes to ShowLink, so it must match the order of
    // the links in VIPPanel. Too many captions for kLinks do not compile, while too few leave null
    // entries at the end.
    const char* kCaptions[VIPPanel::kLinks] = {"Contact us",         "Privacy policy", "Disclaimer",
                                               "Terms & conditions", "Legality",       "Refund & cancellation",
                                               "How to play",        "GST policy"};
    for (int i = 0; i < VIPPanel::kLinks; ++i) {
        // Two columns filled row by row; the integer division must come before the cast. Link 5 is
        // in column 1 of row 2, at x = 44 + 316 = 360 and y = 96 + 144 = 240.
        const Vec2 at{44.0f + static_cast<float>(i % 2) * 316, 96.0f + static_cast<float>(i / 2) * 72};
        Widgets::button(
            card, "Link" + std::to_string(i), kCaptions[i], at, {296, 58}, [&links, i] { links.ShowLink(i); },
            Palette::secondary)
            .text()
            ->fontSize = TypeScale::body - 2;
    }
    Modal::message(card, "Footnote", "Each page opens in your browser.", {44, 396}, {612, 36}, TypeScale::caption);
    return links;
}

// ---- wiring ---------------------------------------------------------------------------------------

// The lobby's account panel has a page each for transactions and withdrawals: they now lead here.
void leadAccountPage(Node& canvas, const char* page, const std::string& line, const std::string& caption, Node* panel) {
    Node* found = canvas.find(std::string("AccountPanels/Box/Pages/") + page);
    // A page that is not on the canvas is left out without an error, so the rest of the wiring
    // still runs.
    if (!found || !panel) return;
    if (Node* message = found->child("Message"); message && message->text()) message->text()->text = line;
    // The web page steps down and aside: the panel in the app is the way in now.
    if (Node* web = found->child("AccountPageBtn")) {
        // The shift is added to the present position, so a second call for the same page would
        // push the button down again, and also add a second WalletBtn.
        web->position.y += 80;
        if (web->image()) web->image()->tint = Palette::secondary;
    }
    // Centred by the page's width: on a page 1000 wide, x is (1000 - 280) / 2 = 360. The handler
    // copies the panel pointer, so the panel node has to outlive this button.
    Widgets::button(
        *found, "WalletBtn", caption, {(found->size.x - 280) / 2, 250}, {280, 58}, [panel] { panel->setActive(true); },
        Palette::accent);
}

void wireIntoLobby(Node& canvas, const Panels& panels) {
    // The lobby script is looked up on the canvas itself, the other two on its children TopPanel
    // and SideMenu. Whichever is absent is skipped, without stopping the others.
    if (auto* lobby = canvas.getComponent<RummyLobyScript>()) {
        lobby->addCash = panels.addCash;
        lobby->RedeemPanel = panels.redeem;
    }
    if (Node* bar = canvas.child("TopPanel"))
        if (auto* top = bar->getComponent<RummyLobyTopPanel>()) top->RedeemPanel = panels.redeem;
    if (Node* side = canvas.child("SideMenu"))
        if (auto* menu = side->getComponent<MenuScript>()) {
            // The menu's transactions entry gets the cashier, from which the history is one step
            // further; the account page below goes straight to the history.
            menu->TransactionPanel = panels.cashier;
            menu->RedeemPanel = panels.redeem;
            menu->BonusSummaryPanel = panels.bonus;
        }
    // The second argument is the name of the node to look up, not text for the player, so it has
    // to match the node's name letter for letter.
    leadAccountPage(canvas, "Transaction", "Every deposit, game and withdrawal of your wallet, newest first.",
                    "Show transactions", panels.history);
    leadAccountPage(canvas, "Widthdraw", "Move your winnings to your verified bank account.", "Withdraw",
                    panels.redeem);
}

}  // namespace cashier_parts
}  // namespace

void CashierLayout::build(Node& canvas) {
    using namespace cashier_parts;
    // The lobby's stand-ins give way first, so the wallet's panels take their names (the room list's
    // low-balance pop-up finds "addCash" by name).
    for (const char* placeholder : {"TransactionPanel", "addCash", "RedeemPanel", "BonusSummaryPanel"})
        if (Node* old = canvas.child(placeholder)) old->destroy();

    // Filled panel by panel below. node() gives the node a component was added to, the card's
    // parent, so showing or hiding it takes the whole panel along.
    Panels panels;
    CashierPanel& cashier = buildCashier(canvas);
    panels.cashier = &cashier.node();
    panels.addCash = &buildAddCash(canvas).node();
    panels.addCoins = &buildAddCoins(canvas).node();
    panels.redeem = &buildRedeem(canvas).node();
    panels.history = &buildHistory(canvas).node();
    panels.bonus = &buildBonusSummary(canvas).node();
    panels.links = &buildLinks(canvas).node();
    // Over the cashier, which stays open under it.
    buildCashierPopUp(canvas, cashier);

    // The cashier is built first, when the other panels do not exist yet, so its pointers to them
    // are filled in here.
    cashier.addCashPanel = panels.addCash;
    cashier.addCoinsPanel = panels.addCoins;
    cashier.withdrawalPanel = panels.redeem;
    cashier.historyPanel = panels.history;
    cashier.bonusPanel = panels.bonus;
    cashier.linksPanel = panels.links;
    // Runs last because it copies pointers out of panels, and leadAccountPage adds no button for a
    // panel that is still null.
    wireIntoLobby(canvas, panels);
}

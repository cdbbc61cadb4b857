/*
 * Builds the result, split, score and report dialogs onto an existing table canvas and connects
 * them to one another and to the table's controller. A dialog's component sits on the dim, the
 * parent of the card that holds the widgets, so switching the dim on or off shows or hides the
 * whole dialog. The components keep raw pointers to nodes and to each other, which makes the build
 * order matter: the share table comes before the two split questions, the score controller before
 * its panels, and the table wiring last, because it copies pointers set by then.
 */
#include "results/ResultsLayout.h"

#include <functional>
#include <string>

#include "chrome/Modal.h"
#include "chrome/Palette.h"
#include "chrome/Pictures.h"
#include "chrome/TypeScale.h"
#include "chrome/Widgets.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "link/TurnManager.h"
#include "results/AcceptSplit.h"
#include "results/AskSplitPanel.h"
#include "results/GameResultPopUp.h"
#include "results/ReportGameProblem.h"
#include "results/ReportPlayer.h"
#include "results/ReportPlayerRow.h"
#include "results/ResultController.h"
#include "results/ResultDeal.h"
#include "results/ResultGrid.h"
#include "results/ResultPanelClass.h"
#include "results/ResultPanelHistory.h"
#include "results/ResultRowManagement.h"
#include "results/Result_Row.h"
#include "results/RoundTab.h"
#include "results/ScoreBoard.h"
#include "results/ScoreBoardPanel.h"
#include "results/SplitResult.h"
#include "results/SplitRow.h"
#include "table/GameBar.h"
#include "table/GameScene.h"
#include "table/GameSceneLayout.h"
#include "table/GameSynchronize.h"
#include "table/RejoinPopUp.h"
#include "table/TableResultRow.h"

using engine::Node;
using engine::Vec2;
using Align = Widgets::Align;

namespace Pellora {

namespace {

// Two of these with 40 between them take 400, so a centred pair starts at x 160 on a 720 card and
// at 110 on a 620 one.
constexpr Vec2 kButton{180, 56};

Node& label(Node& parent, const std::string& name, const std::string& text, Vec2 position, Vec2 size, int fontSize,
            engine::Color ink, Align align = Align::Center) {
    return Widgets::label(parent, name, text, position, size, fontSize, ink, align);
}

Node& button(Node& parent, const std::string& name, const std::string& caption, Vec2 position, Vec2 size,
             std::function<void()> onClick, engine::Color tint = Palette::primary) {
    return Widgets::button(parent, name, caption, position, size, std::move(onClick), tint);
}

// A hidden dialog centred on the canvas; returns its card.
Node& dialog(Node& canvas, const std::string& name, const std::string& title, Vec2 size, float top = -1) {
    // Works on a 1280 x 720 canvas, and a negative top centres the card vertically too. A 620 x
    // 300 card lands at (330, 210); a 720 x 420 card with top 40 lands at (280, 40).
    const Vec2 position{(1280 - size.x) / 2, top >= 0 ? top : (720 - size.y) / 2};
    Node& card = Modal::build(canvas, name, position, size);
    Modal::title(card, title, {20, 14}, {size.x - 40, 50});
    return card;
}

// The parent carries the dialog's name and active flag, so components are added to it and closing
// a dialog switches it off, card and all.
Node& dimOf(Node& card) { return *card.parent(); }

// ---- the split -------------------------------------------------------------------------------------

SplitResult& buildSplitResult(Node& canvas) {
    // From top 40 the card ends at 460, ten above the split questions at 470, so the shares and a
    // question can be read together.
    Node& card = dialog(canvas, "splitResultPanel", "Prize split", {720, 420}, 40);
    // Over a split question, which stays answerable below it: no dim of its own.
    Node& dim = dimOf(card);
    dim.image()->tint.a = 0;
    dim.touchable = false;
    const engine::Color head = Palette::inkSoft;
    label(card, "NameHead", "Player", {36, 66}, {240, 28}, TypeScale::caption, head, Align::Left);
    label(card, "ShareHead", "Share", {310, 66}, {220, 28}, TypeScale::caption, head);
    label(card, "AnswerHead", "Answer", {530, 66}, {160, 28}, TypeScale::caption, head);
    Node& rows = card.addChild("Container");
    rows.position = {20, 96};
    rows.size = {680, 6 * SplitRow::kHeight};
    auto& table = dim.addComponent<SplitResult>();
    table.Container = &rows;
    table.RowSample = SplitRow::build;
    button(
        card, "CloseBtn", "Close", {530, 350}, {170, 52}, [&dim] { dim.setActive(false); }, Palette::secondary);
    return table;
}

AskSplitPanel& buildAskSplit(Node& canvas, SplitResult& shares) {
    Node& card = dialog(canvas, "askSplitPanel", "Split the prize?", {720, 220}, 470);
    Modal::message(card, "Message", "Ask the other players to end the game and split the prize.", {30, 64}, {660, 60},
                   TypeScale::body);
    auto& ask = dimOf(card).addComponent<AskSplitPanel>();
    // The question keeps this pointer, so the share table has to exist first and live as long;
    // both hang under the same canvas.
    ask.splitResultPanel = &shares;
    button(
        card, "YesBtn", "Ask to split", {160, 140}, kButton, [&ask] { ask.yesAction(); }, Palette::accent);
    button(
        card, "NoBtn", "No", {380, 140}, kButton, [&ask] { ask.noAction(); }, Palette::secondary);
    return ask;
}

AcceptSplit& buildAcceptSplit(Node& canvas, SplitResult& shares) {
    Node& card = dialog(canvas, "acceptSplit", "Split offered", {720, 220}, 470);
    auto& accept = dimOf(card).addComponent<AcceptSplit>();
    accept.splitResultPanel = &shares;
    // The text starts empty and is kept by the component together with both buttons, unlike the
    // asking dialog, whose wording is fixed here.
    accept.Message = &Modal::message(card, "Message", "", {30, 64}, {660, 60}, TypeScale::body);
    accept.YesButton = &button(
        card, "YesBtn", "Accept", {160, 140}, kButton, [&accept] { accept.yesAction(); }, Palette::accent);
    accept.NoButton = &button(
        card, "NoBtn", "Decline", {380, 140}, kButton, [&accept] { accept.noAction(); }, Palette::danger);
    return accept;
}

// ---- the result panel ------------------------------------------------------------------------------

ResultPanelClass& buildResultPanel(Node& canvas, GameScene& scene) {
    Node& card = Modal::build(canvas, "ResultPanel", {140, 30}, {1000, 660});
    Node& dim = dimOf(card);
    Modal::title(card, "Result", {20, 10}, {960, 50});
    auto& panel = dim.addComponent<ResultPanelClass>();

    label(card, "JokerCaption", "Joker", {858, 18}, {70, 40}, TypeScale::caption, Palette::inkSoft, Align::Right);
    Node& joker = card.addChild("JokerCard");
    joker.position = {934, 8};
    joker.size = {40, 56};
    joker.addImage("cards/-1");
    panel.JokerCard = &joker;

    const engine::Color head = Palette::inkSoft;
    // The heads line up with the columns Result_Row builds: the rows start at x 20 in the card, so
    // the name at 16 in a row gives 36, the cards at 206 give 226, and points, score and result at
    // 700, 770 and 850 give 720, 790 and 870. Moving a column there means moving its head here.
    label(card, "NameHead", "Player", {36, 68}, {186, 28}, TypeScale::caption, head, Align::Left);
    label(card, "CardsHead", "Cards", {226, 68}, {470, 28}, TypeScale::caption, head, Align::Left);
    label(card, "PointHead", "Points", {720, 68}, {70, 28}, TypeScale::caption, head);
    // This head of the score column is also a live field: it starts empty, and bestFit lets a
    // longer text shrink into its 80 units.
    panel.TotalScoreText = &label(card, "TotalScoreText", "", {790, 68}, {80, 28}, TypeScale::caption, head);
    panel.TotalScoreText->text()->bestFit = true;
    label(card, "ResultHead", "Result", {870, 68}, {110, 28}, TypeScale::caption, head);

    Node& rows = card.addChild("Result_Container");
    rows.position = {20, 98};
    rows.size = {960, 6 * TableResultRow::kHeight};
    // The row builders are handed over as functions that fill an empty node, so no row exists
    // until one of them is called.
    panel.Cell = Result_Row::build;
    panel.Cell_Deal = ResultDeal::build;
    panel.messageText = &Modal::message(card, "messageText", "", {24, 556}, {560, 34}, TypeScale::body);
    panel.playerMessage = &Modal::message(card, "playerMessage", "", {24, 590}, {560, 30}, TypeScale::caption);
    panel.Counter = &label(card, "Counter", "", {24, 620}, {560, 30}, TypeScale::caption, Palette::goldDeep);

    panel.SplitButton = &button(
        card, "SplitButton", "Split", {600, 596}, {110, 52}, [&panel] { panel.showSplitAskPopUp(); }, Palette::royal);
    // Split and Rejoin both start hidden, so the code that offers either has to switch its button
    // on.
    panel.SplitButton->setActive(false);
    panel.ReJoinButton = &button(
        card, "ReJoinButton", "Rejoin", {600, 540}, {110, 52}, [&panel] { panel.sendReJoinAction(); }, Palette::accent);
    panel.ReJoinButton->setActive(false);
    button(
        card, "CloseBtn", "Close", {850, 596}, {130, 52}, [&dim] { dim.setActive(false); }, Palette::secondary);

    // The table's controller gets pointers to the same nodes the panel holds, so a text or button
    // changed through one is changed for both. The row container goes to the controller alone, and
    // the shared row builder keeps rows alike whichever side makes them.
    scene.ResultPanel = &dim;
    scene.Result_Container = &rows;
    scene.resultRowSample = Result_Row::build;
    scene.resultMessageText = panel.messageText;
    scene.SplitButton = panel.SplitButton;
    return panel;
}

GameResultPopUp& buildPlayAgain(Node& canvas, GameScene& scene) {
    Node& card = dialog(canvas, "resultPopUp", "", {620, 300});
    auto& question = dimOf(card).addComponent<GameResultPopUp>();
    // Found by the name Modal::title gives its node, so the two must agree on it. The title is
    // built with an empty text and is filled through this pointer or the scene's.
    question.userTitle = card.find("Title");
    question.userMessage = &Modal::message(card, "Message", "", {30, 84}, {560, 90}, TypeScale::body);
    button(card, "YesBtn", "Play again", {110, 212}, kButton, [&question] { question.yesAction(); });
    button(
        card, "NoBtn", "Leave", {330, 212}, kButton, [&question] { question.noAction(); }, Palette::danger);
    scene.resultPopUp = &dimOf(card);
    scene.userTitle = question.userTitle;
    scene.userMessage = question.userMessage;
    return question;
}

// ---- the score board -------------------------------------------------------------------------------

ScoreBoard& buildScoreBoard(Node& canvas, ScoreBoardPanel& control) {
    Node& card = dialog(canvas, "ScoreBoard", "Score Board", {1080, 640}, 40);
    Node& dim = dimOf(card);
    auto& board = dim.addComponent<ScoreBoard>();
    board.scoreBoardPanel = &control;
    board.gameID = &label(card, "gameID", "", {30, 62}, {600, 30}, TypeScale::caption, Palette::inkSoft, Align::Left);
    // The widgets on this card are divided: the grids, stripes and notice go to the board, while
    // the round caption and the loading spinner go to the controller, which sits on another node.
    control.scoreBoardRound =
        &label(card, "scoreBoardRound", "", {640, 62}, {410, 30}, TypeScale::caption, Palette::inkSoft, Align::Right);

    constexpr float kTop = 100;
    auto& rows = card.addComponent<ResultRowManagement>();
    for (int line = 0; line < ResultRowManagement::kLines; ++line) {
        // Stripe positions use ResultGrid's own title and line heights, so a change there moves
        // the stripes along with the text. Taking 3 off the top and 3 off the bottom of a line
        // leaves 6 between neighbouring stripes.
        const float y = kTop + ResultGrid::kTitleHeight + static_cast<float>(line) * ResultGrid::kLineHeight;
        Node& stripe =
            Widgets::panel(card, "Line" + std::to_string(line), {20, y + 3}, {1040, ResultGrid::kLineHeight - 6},
                           line % 2 == 0 ? Palette::field : Palette::cream, Pictures::inset);
        // Hidden until initRow() is told how many lines are in use.
        stripe.setActive(false);
        rows.cell[static_cast<std::size_t>(line)] = &stripe;
    }
    board.manageRow = &rows;

    // The name, round and total areas all start at kTop, which puts their lines on the stripes.
    // Across, the names run from 34 to 254, the rounds from 264 to 904 and the totals from 920 to
    // 1050, inside the stripes' 20 to 1060.
    Node& names = card.addChild("NamePanel");
    names.position = {34, kTop};
    board.NamePanel = &ResultGrid::build(names, 220);
    for (Node* cell : board.NamePanel->cell) cell->text()->alignment = Align::Left;
    board.NamePanel->title->text()->alignment = Align::Left;
    Node& roundsArea = card.addChild("RoundPanel");
    roundsArea.position = {264, kTop};
    roundsArea.size = {640, ResultGrid::kTitleHeight + ResultGrid::kLines * ResultGrid::kLineHeight};
    board.RoundPanel = &roundsArea;
    // The name and total columns are built once here, but the number of rounds is not known yet,
    // so the board gets a function that builds a column of a given width.
    board.Cell = [](Node& column, float width) { ResultGrid::build(column, width); };
    Node& totals = card.addChild("ScorePanel");
    totals.position = {920, kTop};
    board.ScorePanel = &ResultGrid::build(totals, 130);
    for (Node* cell : board.ScorePanel->cell) cell->text()->bold = true;

    control.loading = &Widgets::spinner(card, "loading", {508, 260}, 64);
    control.loading->image()->tint = Palette::primary;
    control.loading->setActive(false);

    button(
        card, "RoundDetailBtn", "Round details", {30, 562}, {220, 56}, [&control] { control.showRoundDetailPanel(); },
        Palette::royal);
    button(
        card, "ReportGameBtn", "Report a problem", {270, 562}, {260, 56},
        [&canvas] {
            // Looked up at each press because the form is built after this button. Without such a
            // form the press does nothing; otherwise it becomes the last sibling, so that it comes
            // out above the open board.
            if (Node* form = canvas.child("ReportGameProblem")) {
                form->setActive(true);
                form->setAsLastSibling();
            }
        },
        Palette::secondary);
    button(
        card, "CloseBtn", "Close", {890, 562}, {160, 56}, [&control] { control.hidePanel(); }, Palette::secondary);

    // A child of the card added after the grids, so it lies over them and goes away with the
    // board.
    Node& notice = Widgets::panel(card, "PopUp", {290, 220}, {500, 200}, Palette::bar, Pictures::raised);
    label(notice, "Text", "No record found for this table yet.", {20, 20}, {460, 90}, TypeScale::body, Palette::onDark);
    button(
        notice, "OkBtn", "OK", {160, 122}, kButton, [&board] { board.ClosePopUp(); }, Palette::accent);
    notice.setActive(false);
    board.PopUp = &notice;
    return board;
}

ResultPanelHistory& buildRoundDetail(Node& canvas, ScoreBoardPanel& control) {
    Node& card = dialog(canvas, "detailResult", "Round details", {1180, 690}, 15);
    Node& dim = dimOf(card);
    auto& history = dim.addComponent<ResultPanelHistory>();
    history.scoreBoardPanel = &control;
    history.gameID = &label(card, "gameID", "", {30, 18}, {300, 40}, TypeScale::caption, Palette::inkSoft, Align::Left);
    label(card, "JokerCaption", "Joker", {1030, 20}, {70, 40}, TypeScale::caption, Palette::inkSoft, Align::Right);
    Node& joker = card.addChild("jokerCard");
    joker.position = {1110, 10};
    joker.size = {40, 56};
    joker.addImage("cards/-1");
    history.jokerCard = &joker;

    Node& tabs = card.addChild("TitleContainer");
    tabs.position = {30, 68};
    tabs.size = {1120, 44};
    history.TitleContainer = &tabs;
    // The return type must be spelled out as a reference: a deduced one would drop it and yield a
    // copy of the tab instead of the component attached to the node.
    history.RoundButton = [](Node& tab) -> RoundTab& { return RoundTab::build(tab); };

    Node& rows = card.addChild("Container");
    // Rows 960 wide are centred on the 1180 card, (1180 - 960) / 2 = 110, and come from the same
    // builders as the result panel's.
    rows.position = {110, 120};
    rows.size = {960, 6 * TableResultRow::kHeight};
    history.Container = &rows;
    history.Cell = Result_Row::build;
    history.Cell_Deal = ResultDeal::build;
    history.emptyText = &label(card, "emptyText", "", {110, 250}, {960, 60}, TypeScale::body, Palette::inkSoft);

    // The two proof lines stack without a gap, 578 + 24 = 602, and end at 626, just above the
    // buttons at 628.
    history.commitmentText =
        &label(card, "commitmentText", "", {30, 578}, {1120, 24}, TypeScale::micro, Palette::inkSoft, Align::Left);
    history.seedText =
        &label(card, "seedText", "", {30, 602}, {1120, 24}, TypeScale::micro, Palette::inkSoft, Align::Left);
    button(
        card, "SaveRecordsBtn", "Save deal records", {30, 628}, {260, 52}, [&history] { history.saveDealRecords(); },
        Palette::royal);
    button(
        card, "InfoBtn", "About", {310, 628}, {150, 52}, [&history] { history.ShowInfoAboutGame(); },
        Palette::secondary);
    button(
        card, "CloseBtn", "Close", {990, 628}, {160, 52}, [&history] { history.closePanel(); }, Palette::secondary);

    Node& info = Widgets::panel(card, "InfoPopUp", {240, 160}, {700, 300}, Palette::bar, Pictures::raised);
    label(info, "Text",
          "Before each deal the table publishes a commitment to its shuffled deck. When the deal ends it reveals "
          "the seed. Save the deal records and check them with rummy-verify-deal.",
          {24, 20}, {652, 180}, TypeScale::body, Palette::onDark);
    button(
        info, "OkBtn", "OK", {260, 222}, kButton, [&history] { history.CloseInfoPopUp(); }, Palette::accent);
    info.setActive(false);
    history.InfoPopUp = &info;
    // Closes the loop: the history already points to the controller, and this lets the controller
    // reach the history. Both pointers are needed, as the two sit on different nodes.
    control.detailResult = &history;
    return history;
}

void buildScoreBoardButton(Node& canvas, ScoreBoardPanel& control) {
    Node* bar = canvas.child("GameBar");
    // Without a bar the button goes straight onto the canvas with the same offsets, which then
    // count from the canvas instead of the bar.
    Node& parent = bar ? *bar : canvas;
    control.DetailBtn = &button(
        parent, "DetailBtn", "Scores", {1080, 7}, {88, 44}, [&control] { control.showDetailPanel(); }, Palette::royal);
    control.DetailBtn->text()->fontSize = TypeScale::caption;
}

// ---- the reports -----------------------------------------------------------------------------------

Node& complaintField(Node& card, Vec2 position) {
    // Shared by both report forms, so the field's name, hint and size stay the same in each; only
    // the position differs.
    Node& field =
        Widgets::input(card, "Message", "Your complaint", position, engine::InputField::Content::Standard, {560, 56});
    return field;
}

void buildReportPlayer(Node& canvas, GameBar* bar) {
    Node& card = dialog(canvas, "ReportPlayer", "Report a player", {620, 560}, 80);
    auto& form = dimOf(card).addComponent<ReportPlayer>();
    form._gameScene = &canvas;
    // Null when the table has no GameBar, so the form must not count on it.
    form.gameDetail = bar;
    Modal::message(card, "Hint", "Tick the players you report:", {30, 62}, {560, 30}, TypeScale::caption);
    Node& rows = card.addChild("Conatainer");
    rows.position = {50, 96};
    form.Conatainer = &rows;
    // All rows are made up front and hidden. Row i stands at i * kHeight and at index i of
    // PlayerRow, so the list and the screen keep the same order.
    for (int i = 0; i < ReportPlayer::kRows; ++i) {
        Node& row = rows.addChild("PlayerRow" + std::to_string(i));
        row.position = {0, static_cast<float>(i) * ReportPlayerRow::kHeight};
        form.PlayerRow.push_back(&ReportPlayerRow::build(row));
        row.setActive(false);
    }
    form.Message = &complaintField(card, {30, 370});
    button(
        card, "SubmitBtn", "Submit", {110, 474}, kButton, [&form] { form.SubmitAction(); }, Palette::accent);
    button(
        card, "CloseBtn", "Close", {330, 474}, kButton, [&form] { form.closePopUp(); }, Palette::secondary);
}

void buildReportGame(Node& canvas, GameBar* bar) {
    Node& card = dialog(canvas, "ReportGameProblem", "Report a problem", {620, 380});
    auto& form = dimOf(card).addComponent<ReportGameProblem>();
    form.gameDetail = bar;
    // This line and the round below start empty; the form writes them through these pointers.
    form.gameID = &label(card, "gameID", "", {30, 64}, {560, 30}, TypeScale::body, Palette::ink, Align::Left);
    form.Round = &label(card, "Round", "", {30, 98}, {560, 30}, TypeScale::body, Palette::ink, Align::Left);
    form.Message = &complaintField(card, {30, 150});
    button(
        card, "SubmitBtn", "Submit", {110, 290}, kButton, [&form] { form.SubmitAction(); }, Palette::accent);
    button(
        card, "CloseBtn", "Close", {330, 290}, kButton, [&form] { form.closePopUp(); }, Palette::secondary);
}

void buildReportButton(Node& resultCard, Node& canvas) {
    // Fills the space between Split, which ends at x 710, and Close, which starts at 850.
    button(
        resultCard, "ReportPlayerBtn", "Report", {720, 596}, {120, 52},
        [&canvas] {
            // The form does not exist yet when this button is built, so it is found by name at
            // each press instead of being captured.
            if (Node* form = canvas.child("ReportPlayer")) {
                form->setActive(true);
                form->setAsLastSibling();
            }
        },
        Palette::secondary);
}

// The table's own handlers (the synchroniser's resync, the turn state's deal start) reach these panels
// through the same pointers they had.
void wireTable(Node& canvas, GameScene& scene) {
    // Pointer values are copied here, so the scene's must be set already; a panel assigned to the
    // scene afterwards would not reach the synchroniser. Both the synchroniser and the turn state
    // may be absent and are then skipped.
    if (auto* sync = canvas.getComponent<GameSynchronize>()) {
        sync->Accept_panel = scene.acceptSplit;
        sync->Final_Pop = scene.resultPopUp;
        sync->ResultPanel = scene.ResultPanel;
    }
    if (TurnManager* turn = TurnManager::getInstance()) turn->ResultBar = scene.ResultPanel;
}

}  // namespace

void ResultsLayout::build(Node& root) {
    // Both checks come before anything is added, so a root without the canvas or its controller is
    // left untouched.
    Node* found = root.child("Canvas");
    if (!found) return;
    Node& canvas = *found;
    GameScene* scene = canvas.getComponent<GameScene>();
    if (!scene) return;
    GameBar* bar = nullptr;
    if (Node* gameBar = canvas.child("GameBar")) bar = gameBar->getComponent<GameBar>();

    // Comes first because the report button, the split dialogs and the score board button are all
    // attached to this panel.
    ResultPanelClass& panel = buildResultPanel(canvas, *scene);
    // "Box" is the card inside the dim; a button added to the dim itself would use other offsets.
    buildReportButton(*panel.node().child("Box"), canvas);
    buildPlayAgain(canvas, *scene);
    SplitResult& shares = buildSplitResult(canvas);
    panel.splitResultPanel = &shares;
    panel.askSplitPanel = &buildAskSplit(canvas, shares);
    panel.acceptSplit = &buildAcceptSplit(canvas, shares);
    // The panel keeps the split components, while the scene keeps the nodes they sit on, which are
    // the dims to show or hide.
    scene->askSplitPanel = &panel.askSplitPanel->node();
    scene->acceptSplit = &panel.acceptSplit->node();
    scene->splitResultPanel = &shares.node();
    if (Node* rejoin = canvas.child("rejoinPopUp")) panel.rejoinPopUP = rejoin->getComponent<RejoinPopUp>();
    // Has a node of its own directly under the canvas, so hiding a dialog does not switch it off;
    // the score controller below is placed the same way.
    canvas.addChild("ResultController").addComponent<ResultController>().splitResultPanel = &shares;

    auto& control = canvas.addChild("ScoreBoardPanel").addComponent<ScoreBoardPanel>();
    // The control is passed in before its scoreBoard is set, so the builder may store the
    // reference but cannot use that pointer yet.
    control.scoreBoard = &buildScoreBoard(canvas, control);
    buildRoundDetail(canvas, control);
    buildScoreBoardButton(canvas, control);
    button(
        *panel.node().child("Box"), "ScoreBoardBtn", "Score board", {600, 540}, {240, 52},
        [&control] { control.showDetailPanel(); }, Palette::royal);

    buildReportPlayer(canvas, bar);
    buildReportGame(canvas, bar);
    // Last, when the scene's result, play-again and split pointers are all set.
    wireTable(canvas, *scene);
}

void ResultsLayout::buildScreen(Node& root) {
    // Has to run first: it makes the canvas and controller that build() looks up, and without them
    // build() returns having added nothing.
    GameSceneLayout::build(root);
    build(root);
}

void ResultsLayout::registerScreen(engine::Engine& engine) { engine.registerScreen("GameScene", buildScreen); }

}  // namespace Pellora

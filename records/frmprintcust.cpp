/*
 * Prints the customers of a grid in pairs, one detail band for each pair. PrintCustomerList lends
 * the grid for the length of the run, ReportBeforePrint resets the pair counter and lines up the
 * contact captions, and NeedData then fills the left and right block until the rows run out.
 * Filling a block blanks the captions of empty contact lines, so their full words are kept in
 * `RememberedCaptions` and put back from there.
 */
#include "records/frmprintcust.h"

#include "platform/widgets/gridadapter.h"
#include "records/customerstore.h"
#include "records/reportcaptions.h"

using namespace corvala::report;

namespace {
constexpr double kLine = 15;
constexpr double kCaptionWidth = 56;
constexpr int kLines = 11;
// 11 lines of 15 plus 14 make 179. The labels start at 4 and end at 4 + 165 = 169, which leaves 10
// free below the comment. The 11 are six address lines, four contact lines and the comment, so a
// new line in MakeBlock needs `kLines` raised.
constexpr double kBandHeight = kLines * kLine + 14;

// Grid columns of the contact lines: phone, mobile, fax, e-mail.
constexpr int kContactLineColumn[] = {9, 10, 11, 12};
constexpr int kStateColumn = 8;

struct ContactCaption {
    const char* name;
    int tag;
    const char* builtIn;
};
constexpr ContactCaption kContactCaptions[] = {
    {"rlPhone", 12016, "Phone"}, {"rlMobile", 12017, "Mobile"}, {"rlFax", 12018, "Fax"}, {"rlEmail", 12019, "E-mail"}};

// The order phone, mobile, fax, e-mail is shared by index with ContactValues, `kContactCaptions`,
// `kContactLineColumn` and `RememberedCaptions`; a change in one has to be made in all of them.
std::array<Label*, 4> Captions(const TFrmPrintCust::Block& block)
{
    return {block.rlPhone, block.rlMobile, block.rlFax, block.rlEmail};
}
std::array<Label*, 4> ContactValues(const TFrmPrintCust::Block& block)
{
    return {block.rloPhone, block.rlOMobile, block.rlOFax, block.rlOEmail};
}
// ClearBlock empties just the values listed here. A value label left out would keep the text of an
// earlier customer in an empty right block.
std::array<Label*, 11> Values(const TFrmPrintCust::Block& block)
{
    return {block.rloCompany, block.rloContact, block.rloAddress, block.rlOCity,  block.rlOCountry, block.rlOState,
            block.rloPhone,   block.rlOMobile,  block.rlOFax,     block.rlOEmail, block.rlOComment};
}
}  // namespace

TFrmPrintCust::TFrmPrintCust(QObject* parent) : TReportFrame(kReportTitle, parent)
{
    setObjectName(QStringLiteral("FrmPrintCust"));
    const double width = Report->bandWidth();
    BandDetail = Report->addBand(BandType::Detail, QStringLiteral("BandDetail"), kBandHeight);
    // The blocks leave a gap of 16 between them: at a band width of 700 the left one covers 0 to
    // 342 and the right one 358 to 700.
    Left = MakeBlock(0, width / 2 - 8, QString());
    Right = MakeBlock(width / 2 + 8, width / 2 - 8, QStringLiteral("2"));
    BandSummary = Report->addBand(BandType::Summary, QStringLiteral("BandSummary"), 48);
    rMemoComment->setGeometry(0, 8, width, 40);
    BandSummary->adopt(rMemoComment);
    Report->OnNeedData = [this] { return NeedData(); };
}

TFrmPrintCust::~TFrmPrintCust() = default;

// Both helpers share `line`: `label` places at the current line without moving on, `nextLine` also
// advances. A contact line holds two labels, so it uses `label` twice and advances by hand.
TFrmPrintCust::Block TFrmPrintCust::MakeBlock(double left, double width, const QString& suffix)
{
    int line = 0;
    auto label = [&](const char* name, double indent) {
        auto* made = BandDetail->add<Label>(QString::fromLatin1(name) + suffix, left + indent, 4 + line * kLine,
                                            width - indent, kLine);
        made->Font = QFont(QStringLiteral("Arial"), 9);
        made->AutoSize = false;
        return made;
    };
    auto nextLine = [&](const char* name) {
        Label* made = label(name, 0);
        ++line;
        return made;
    };
    Block block;
    block.rloCompany = nextLine("rloCompany");
    block.rloCompany->Font.setBold(true);
    block.rloContact = nextLine("rloContact");
    block.rloAddress = nextLine("rloAddress");
    block.rlOCity = nextLine("rlOCity");
    block.rlOCountry = nextLine("rlOCountry");
    block.rlOState = nextLine("rlOState");
    // Addresses of the block's own fields, in the order of `kContactCaptions`, so that one loop
    // can create and store all four pairs.
    Label** captions[] = {&block.rlPhone, &block.rlMobile, &block.rlFax, &block.rlEmail};
    Label** values[] = {&block.rloPhone, &block.rlOMobile, &block.rlOFax, &block.rlOEmail};
    const char* valueNames[] = {"rloPhone", "rlOMobile", "rlOFax", "rlOEmail"};
    for (int contact = 0; contact < 4; ++contact) {
        Label* caption = label(kContactCaptions[contact].name, 0);
        caption->Width = kCaptionWidth;
        caption->AutoSize = true;  // a longer word moves its value along
        MakeTranslated(caption, kContactCaptions[contact].tag,
                             QString::fromLatin1(kContactCaptions[contact].builtIn));
        *captions[contact] = caption;
        *values[contact] = label(valueNames[contact], kCaptionWidth + 4);
        ++line;
    }
    block.rlOComment = nextLine("rlOComment");
    return block;
}

void TFrmPrintCust::ApplyLanguageTexts()
{
    for (const Block* block : {&Left, &Right})
        for (Label* caption : Captions(*block))
            TakeTranslatedCaption(caption);
    // Must follow the translation, so that the new words are the ones remembered.
    RememberCaptions();
}

// Reads the left block alone, since both blocks carry the same words. Call it only while these
// captions are whole; after a FillBlock some may be blank, and the blanks would be remembered.
void TFrmPrintCust::RememberCaptions()
{
    const auto captions = Captions(Left);
    for (std::size_t i = 0; i < captions.size(); ++i)
        RememberedCaptions[i] = captions[i]->Caption;
    captionsRemembered = true;
}

void TFrmPrintCust::ReportBeforePrint()
{
    gCustReportPair = 0;
    // Covers a print before any language load: the captions are then still those from
    // construction.
    if (!captionsRemembered)
        RememberCaptions();
    for (const Block* block : {&Left, &Right}) {
        const auto captions = Captions(*block);
        const auto values = ContactValues(*block);
        std::vector<std::pair<Label*, Label*>> lines;
        for (std::size_t i = 0; i < captions.size(); ++i) {
            // The previous run may have left captions blank, so the full words go back before the
            // lines are placed by them.
            captions[i]->Caption = RememberedCaptions[i];
            lines.emplace_back(captions[i], values[i]);
        }
        // The company label has no indent and spans the whole block, so its edges serve as the
        // block's limits.
        PlaceCaptionLines(lines, block->rloCompany->Left, block->rloCompany->Left + block->rloCompany->Width);
    }
}

void TFrmPrintCust::PrintCustomerList(const corvala::GridAdapter& grid)
{
    Grid = &grid;
    RunReport();
    // The grid belongs to the caller and may not outlive this call, so the pointer is dropped
    // after the run.
    Grid = nullptr;
}

// Pair k takes grid rows 2k - 1 and 2k; row 0 is not printed. With a row count of 4, pair 1 prints
// rows 1 and 2, pair 2 prints row 3 beside an empty block, and pair 3 needs a count of 6 and ends
// the report.
bool TFrmPrintCust::NeedData()
{
    ++gCustReportPair;
    const int left = 2 * gCustReportPair - 1;
    if (!Grid || Grid->rowCount() < 2 * gCustReportPair)
        return false;
    FillBlock(Left, left);
    if (left + 1 < Grid->rowCount())
        FillBlock(Right, left + 1);
    else
        ClearBlock(Right);
    return true;
}

void TFrmPrintCust::FillBlock(Block& block, int row)
{
    auto cell = [&](int column) { return Grid->cell(column, row); };
    const auto fitted = [](Label* label, const QString& text) { label->Caption = FittedCaption(*label, text); };
    // A long name gives way to the customer number, which prints whole.
    const QString number = cell(kCustNrColumn);
    block.rloCompany->Caption = FittedCaption(*block.rloCompany, cell(kCompanyColumn),
                                              number.isEmpty() ? QString() : QStringLiteral(" (") + number + QStringLiteral(")"));
    fitted(block.rloContact, cell(kContactColumn));
    fitted(block.rloAddress, cell(kAddressColumn));
    fitted(block.rlOCity, cell(kZipColumn) + QLatin1Char(' ') + cell(kCityColumn));
    fitted(block.rlOCountry, cell(kCountryColumn));
    fitted(block.rlOState, cell(kStateColumn));
    const auto values = ContactValues(block);
    const auto captions = Captions(block);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Chosen anew for each customer from the remembered words, so a caption blanked for one
        // customer returns for the next.
        captions[i]->Caption = cell(kContactLineColumn[i]).isEmpty() ? QString() : RememberedCaptions[i];
        fitted(values[i], cell(kContactLineColumn[i]));
    }
    fitted(block.rlOComment, cell(kCustCommentColumn));
}

// Needed after an odd last customer, because the right block still holds the customer of the pair
// before.
void TFrmPrintCust::ClearBlock(Block& block)
{
    for (Label* value : Values(block))
        value->Caption.clear();
    for (Label* caption : Captions(block))
        caption->Caption.clear();
}

/*
 * Builds and reads the recipient XML text: a pugixml document with a Root element holding one "R"n
 * element per recipient. DefaultRecipientText and BuildRecipientText both start from
 * EmptyRecipientDocument and turn it into text through RecipientDocumentText. ReadRecipientSlots
 * and AllRecipients parse a text with LoadXMLString and turn elements into TRecipient values
 * through ReadElement; they differ in which elements they find.
 */
#include "src/runtime/NotifyRecipients.h"

#include <string_view>

#include "src/runtime/XmlHelpers.h"

namespace kv {

namespace {

// Cells per grid row; the message flags are columns 5, 6 and 7, each giving one part of Msg.
constexpr std::size_t kColumns = 8;

// The document every recipient text starts from: the declaration and an empty Root.
TXmlDocument EmptyRecipientDocument(pugi::xml_node& root) {
    TXmlDocument document;
    NewDomDocument(document);
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "GB2312";
    root = document->append_child("Root");
    return document;
}

std::string RecipientDocumentText(const pugi::xml_document& document) {
    return std::string(kDefaultXmlDeclaration) + RootElementXml(document);
}

// The element's attributes as a recipient of row n.
TRecipient ReadElement(pugi::xml_node element, int row) {
    TRecipient recipient;
    recipient.row = row;
    GetAttr(element, "ID", recipient.id);
    GetAttr(element, "Name", recipient.name);
    GetAttr(element, "Mob", recipient.mobile);
    GetAttr(element, "Mail", recipient.mail);
    GetAttr(element, "Type", recipient.type);
    GetAttr(element, "Msg", recipient.msg);
    return recipient;
}

// n of an element named "R"n; 0 for any other name.
int RowOfName(std::string_view name) {
    // At most nine digits follow "R", so the number stays below 1,000,000,000 and fits an int.
    // "R12" gives 12; "R", "R1x" and "R0" give 0, which AllRecipients treats as no recipient.
    if (name.size() < 2 || name.size() > 10 || name[0] != 'R') return 0;
    int row = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        row = row * 10 + (c - '0');
    }
    return row;
}

// The first character of text (a whole UTF-8 sequence).
std::string FirstCharacter(const std::string& text) {
    // Starts after the lead byte and takes each following continuation byte (10xxxxxx); for "5
    // portal" the result is "5", and an empty text gives "".
    std::size_t end = text.empty() ? 0 : 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return text.substr(0, end);
}

std::string Cell(const TRecipientRow& row, std::size_t column) {
    // Short rows read as empty cells, so a row with fewer than eight cells still builds.
    return column < row.size() ? row[column] : std::string();
}

}  // namespace

std::string DefaultRecipientText(const std::string& userId) {
    pugi::xml_node root;
    TXmlDocument document = EmptyRecipientDocument(root);
    pugi::xml_node element = root.append_child("R1");
    SetAttr(element, "ID", userId);
    SetAttr(element, "Name", "");
    SetAttr(element, "Type", kPortalUserType);
    SetAttr(element, "Msg", "YNN");
    return RecipientDocumentText(*document);
}

std::optional<std::vector<std::optional<TRecipient>>> ReadRecipientSlots(const std::string& text) {
    TXmlDocument document;
    LoadXMLString(text, document);
    const pugi::xml_node root = document->document_element();
    if (!root) return std::nullopt;
    // Every child node counts, not only elements, and only R1..R<count> are looked up: a root
    // holding R1 and R3 gives two slots, slot 0 filled, slot 1 empty, and R3 is not read.
    std::size_t children = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        ++children;
    std::vector<std::optional<TRecipient>> slots(children);
    for (std::size_t n = 1; n <= children; ++n) {
        pugi::xml_node element;
        FindOrAddChild(root, "R" + std::to_string(n), false, element);
        if (element) slots[n - 1] = ReadElement(element, static_cast<int>(n));
    }
    return slots;
}

std::vector<TRecipient> AllRecipients(const std::string& text) {
    std::vector<TRecipient> recipients;
    TXmlDocument document;
    LoadXMLString(text, document);
    const pugi::xml_node root = document->document_element();
    // A text with no root gives a null node whose first_child is null, so the loop does nothing;
    // non-element children and names RowOfName rejects are skipped.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (const int row = child.type() == pugi::node_element ? RowOfName(child.name()) : 0)
            recipients.push_back(ReadElement(child, row));
    return recipients;
}

std::string BuildRecipientText(const std::vector<TRecipientRow>& rows) {
    pugi::xml_node root;
    TXmlDocument document = EmptyRecipientDocument(root);
    bool written = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const TRecipientRow& row = rows[r];
        if (Cell(row, 0).empty()) continue;
        // The element number follows the grid row, not the count written: if rows[0] has no ID and
        // rows[1] has one, the element is "R2".
        pugi::xml_node element = root.append_child(("R" + std::to_string(r + 1)).c_str());
        SetAttr(element, "ID", Cell(row, 0));
        SetAttr(element, "Name", Cell(row, 1));
        if (!Cell(row, 2).empty()) SetAttr(element, "Mob", Cell(row, 2));
        if (!Cell(row, 3).empty()) SetAttr(element, "Mail", Cell(row, 3));
        // Only the first character of the type cell is kept: a cell "5 portal" writes Type "5".
        if (!Cell(row, 4).empty()) SetAttr(element, "Type", FirstCharacter(Cell(row, 4)));
        std::string msg;
        // Each empty flag cell becomes "N" and any other is kept as written: cells "Y", "" and "Y"
        // give "YNY".
        for (std::size_t column = 5; column < kColumns; ++column)
            msg += Cell(row, column).empty() ? "N" : Cell(row, column);
        SetAttr(element, "Msg", msg);
        written = true;
    }
    return written ? RecipientDocumentText(*document) : kNoRecipients;
}

}  // namespace kv

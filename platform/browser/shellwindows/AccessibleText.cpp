#include "browser/shellwindows/AccessibleText.h"

#include <cstring>

namespace {

constexpr const char ObjectReplacement[] = "\xEF\xBF\xBC"; // U+FFFC in UTF-8

// A text under construction: a line break between blocks is written only when text follows it.
struct Builder {
    std::string text;
    bool lineBreak = false;

    void Append(const char* begin, size_t length)
    {
        if (!length)
            return;
        if (lineBreak && !text.empty() && text.back() != '\n')
            text.push_back('\n');
        lineBreak = false;
        text.append(begin, length);
    }
};

// Whether the object is laid out as a block, by the "display" attribute that browsers give.
bool IsBlock(AtspiAccessible* object)
{
    GError* error = nullptr;
    GHashTable* attributes = atspi_accessible_get_attributes(object, &error);
    if (error)
        g_error_free(error);
    if (!attributes)
        return false;
    const auto* display = static_cast<const char*>(g_hash_table_lookup(attributes, "display"));
    const bool block = display && std::strncmp(display, "inline", 6) != 0;
    g_hash_table_unref(attributes);
    return block;
}

bool AppendText(AtspiAccessible* object, Builder& out)
{
    AtspiText* textInterface = atspi_accessible_get_text_iface(object);
    if (!textInterface)
        return false;
    GError* error = nullptr;
    gchar* own = atspi_text_get_text(textInterface, 0, -1, &error);
    g_object_unref(textInterface);
    if (error) {
        g_error_free(error);
        g_free(own);
        return false;
    }
    // The embedded objects of a hypertext are its children, in the order of their characters.
    int child = 0;
    const char* rest = own ? own : "";
    while (const char* mark = std::strstr(rest, ObjectReplacement)) {
        out.Append(rest, size_t(mark - rest));
        AtspiRef embedded = ChildAt(object, child++);
        if (embedded) {
            const bool block = IsBlock(embedded.Get());
            out.lineBreak |= block;
            AppendText(embedded.Get(), out);
            out.lineBreak |= block;
        }
        rest = mark + sizeof ObjectReplacement - 1;
    }
    out.Append(rest, std::strlen(rest));
    g_free(own);
    return true;
}

} // namespace

bool AccessibleText(AtspiAccessible* object, std::string& text)
{
    Builder out;
    if (!AppendText(object, out))
        return false;
    text = std::move(out.text);
    return true;
}

std::vector<AtspiRef> NestedDocuments(AtspiAccessible* document)
{
    std::vector<AtspiRef> nested;
    AtspiCollection* collection = atspi_accessible_get_collection_iface(document);
    if (!collection)
        return nested;
    GArray* roles = g_array_new(FALSE, FALSE, sizeof(AtspiRole));
    AtspiRole web = ATSPI_ROLE_DOCUMENT_WEB;
    g_array_append_val(roles, web);
    AtspiMatchRule* rule =
        atspi_match_rule_new(nullptr, ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                             roles, ATSPI_Collection_MATCH_ANY, nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
    g_array_free(roles, TRUE);
    GError* error = nullptr;
    GArray* matches = atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 0,
                                                   TRUE, &error);
    g_object_unref(rule);
    g_object_unref(collection);
    if (error)
        g_error_free(error);
    if (!matches)
        return nested;
    for (guint i = 0; i < matches->len; ++i) {
        AtspiRef match = AtspiRef::Adopt(g_array_index(matches, AtspiAccessible*, i));
        // A frame of this document has no other document between it and this one.
        AtspiRef up = match;
        do {
            GError* parentError = nullptr;
            up = AtspiRef::Adopt(atspi_accessible_get_parent(up.Get(), &parentError));
            if (parentError)
                g_error_free(parentError);
        } while (up && up.Get() != document && RoleOf(up.Get()) != ATSPI_ROLE_DOCUMENT_WEB);
        if (up && up.Get() == document)
            nested.push_back(std::move(match));
    }
    g_array_free(matches, TRUE);
    return nested;
}

// Expressions in a simulated document: the expressions assigned to measures,
// the text expression definitions with the text blocks and raw texts that
// hold their text, and the staff lists of the four kinds. The records are
// stored as the host stores them, so that the framework reads them through
// the ordinary data-record calls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim_document.h"
#include "sim_record_store.h"
#include "sim_tags.h"

namespace simhost {

namespace tags {
constexpr std::uint32_t kExpression = Tag4('S', 'O', 'D', 'Y');         // 24 bytes, measure + inci
constexpr std::uint32_t kTextExpressionDef = Tag4('S', 'O', 'D', 'T');  // any size, by number
constexpr std::uint32_t kExpressionText = Tag4('t', 'x', 'x', 'p');     // raw text, by number
// The four kinds of staff list, each keyed by list number and increment.
constexpr std::array<std::uint32_t, 4> kStaffLists{
    Tag4('o', 't', 'D', 'C'), Tag4('o', 't', 'd', 'c'), Tag4('o', 't', 'I', 'O'),
    Tag4('o', 't', 'i', 'o')};

}  // namespace tags

struct ExpressionSpec {
    std::uint16_t definition = 0;  // the text expression definition shown
    std::int16_t staff = 0;        // the staff it is attached to
    std::uint16_t staffList = 0;   // further staves; 0: none
    bool shape = false;            // a shape expression
};

// The host record of an expression; bytes not named are filled with a
// pattern, so that a test sees them carried unchanged.
RecordBytes ExpressionRecord(const ExpressionSpec& expression);
// Stores the expression at the measure's first free increment and answers it.
std::int16_t AddExpression(SimDocument& document, std::uint16_t measure,
                           const ExpressionSpec& expression);

struct TextExpressionDefSpec {
    std::uint16_t textBlock = 0;     // the text block the definition names
    std::int16_t rawText = 0;        // the raw text ('txxp') the text block names
    std::string text{};              // the expression's text, formatting tags included
    std::uint16_t categoryWord = 0;  // the word whose low 14 bits name the category
    std::string description{};
};

// Stores a text expression definition under the number, with its text block
// and the raw text the block names.
void SetTextExpressionDef(SimDocument& document, std::uint16_t number,
                          const TextExpressionDefSpec& definition);

// Stores the staves of a staff list under the tag, one increment each from 0.
void SetStaffListRecords(SimDocument& document, std::uint32_t tag, std::uint16_t list,
                         const std::vector<std::int16_t>& staves);

}  // namespace simhost

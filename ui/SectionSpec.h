#pragma once

#include "ui/Txt.h"

#include <vector>

namespace pelto::ui
{
/** One section of the frame's page grid: a titled group of knobs and choice
    boxes on a row of one of the two pages. */
struct SectionSpec
{
    /** One knob: its parameter, the icon text handed to the knob, its name and tooltip. */
    struct Item
    {
        const char* id = nullptr;
        const char* icon = nullptr;
        Txt name;
        Txt tip;
    };

    /** One combo box over a choice parameter, with the choices' texts. */
    struct ChoiceItem
    {
        const char* id = nullptr;
        Txt name;
        Txt tip;
        std::vector<Txt> options;
    };

    Txt title;
    std::vector<Item> knobs;
    std::vector<ChoiceItem> choices;
    int row = 0;
    int page = 0;
    float weight = 1.0f;  // relative row height; 0 or less counts as 1
    int units = 0;        // width in knob cells; 0 or less counts the widgets
};
} // namespace pelto::ui

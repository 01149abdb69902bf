/*
 * A blank name is eight spaces with length 8, not empty.
 */
#include "shell/screen_record.h"

void setBlank(FileName& name) {
    name.length = 8;
    for (char& c : name.text) c = ' ';
}

bool isBlank(const FileName& name) {
    return name.str() == "        ";
}

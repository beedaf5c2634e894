// The display codes that caller texts are written with. They are macros because only literals can be joined to
// literals:  Printf(LIGHT_GREEN "Name: " YELLOW "%s " RULE "%c\n", name, 40).  "\f" clears the screen.
#pragma once

#define BLUE "\x16\x01\x01"
#define GREEN "\x16\x01\x02"
#define CYAN "\x16\x01\x03"
#define RED "\x16\x01\x04"
#define MAGENTA "\x16\x01\x05"
#define BROWN "\x16\x01\x06"
#define GREY "\x16\x01\x07"
#define DARK_GREY "\x16\x01\x08"
#define LIGHT_BLUE "\x16\x01\x09"
#define LIGHT_GREEN "\x16\x01\x0A"
#define LIGHT_CYAN "\x16\x01\x0B"
#define LIGHT_RED "\x16\x01\x0C"
#define LIGHT_MAGENTA "\x16\x01\x0D"
#define YELLOW "\x16\x01\x0E"
#define WHITE "\x16\x01\x0F"
#define CYAN_ON_BLUE "\x16\x01\x13"
#define GREY_ON_BLUE "\x16\x01\x17"
#define RED_ON_BLUE "\x16\x01\x1C"
#define YELLOW_ON_BLUE "\x16\x01\x1E"
#define WHITE_ON_BLUE "\x16\x01\x1F"
#define INVERSE "\x16\x01\x70"
#define SET_COLOR "\x16\x01"  // the next byte, or a "%c", is the attribute

#define CLEAR_EOL "\x16\x07"
#define PAUSE "\x06\x07"        // one second
#define PRESS_ENTER "\x01\x01"  // the prompt, and the wait for a key
#define REPEAT "\x19"           // then a character, and a byte or a "%c" that says how often
#define DASH "\xC4"
#define RULE REPEAT DASH

#pragma once

#include <cstdint>

// The nine mark parameters of a marking job, named after the recipe keys the
// main program fills them from, with the values a job uses when nobody set
// them. The delays and the dr time are 32-bit, as the marking server takes them.
struct MarkParam
{
    float workSpeed = 100.0f;
    float emptySpeed = 500.0f;
    int32_t openFrontDelay = 1;
    int32_t openBackDelay = 341;
    int32_t closeFrontDelay = 341;
    int32_t closeBackDelay = 1;
    int32_t drTime = 30;
    float laserFreq = 30.0f;
    float laserPower = 10.0f;
};

#include "penguins/Penguin.h"

#include <cstdio>

_Penguin::_Penguin(float x, float y, float endX, float endY, int waitTime, int index)
    : x(x), y(y), startX(x), startY(y), endX(endX), endY(endY), waitTime(waitTime)
{
    const int light = 20 + index;
    std::snprintf(lightXName, sizeof lightXName, "lightX[%i]", light);
    std::snprintf(lightYName, sizeof lightYName, "lightY[%i]", light);
    std::snprintf(lightPowerName, sizeof lightPowerName, "lightPower[%i]", light);
    std::snprintf(lightDiffuseName, sizeof lightDiffuseName, "lightDiffuse[%i]", light);
    std::snprintf(lightAliveName, sizeof lightAliveName, "lightAlive[%i]", light);
}

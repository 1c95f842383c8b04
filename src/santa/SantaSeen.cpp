// Being seen: what a penguin sees is the penguins' own rule (penguins/Sight.h); Santa asks it
// from where he stands.
#include "santa/Santa.h"

#include "penguins/PenguinSystem.h"
#include "world/Map.h"

bool _Santa::checkSeenByPenguin(_Map* map, _PenguinSystem* penguinSystem)
{
    _Penguin* penguin = penguinSystem->penguinSeeingSanta(map->scrollX + x, map->scrollY + y);
    if (!penguin) return false;
    penguinSystem->raiseAlarm(penguin, ALARM_SANTA_SEEN);
    return true;
}

#ifndef PLATBANDDIRECTION_H
#define PLATBANDDIRECTION_H

// How the wafer chord fills treat the wafer's flats. Any other value neither
// skips nor clamps a line. The underlying type is fixed so that such values
// are well defined when a caller casts an int.
enum PlatbandDirection : int
{
    // Flats parallel to the fill lines: lines beyond the top flat are skipped
    // and the fill ends at the bottom flat.
    PlatbandParallel = 0,
    // Flats across the fill lines: the ends of every line are clamped to them.
    PlatbandAcross = 1
};

#endif // PLATBANDDIRECTION_H

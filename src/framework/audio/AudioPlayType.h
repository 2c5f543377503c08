#pragma once
// How a play of a clip meets the other players of the same clip.

namespace quorin {

enum class AudioPlayType {
    Normal = 1,        // plays freely, overlapping other plays of the clip
    Single = 2,        // one sounding player per clip; further plays are refused while it sounds
    SingleRestart = 3  // stops the sounding Single player of the clip, then plays
};

}  // namespace quorin

#pragma once

#include <optional>
#include <string>

#include "gameflow/player_progress.hpp"

namespace tilerise {

// Base64 of UTF-8 text and back. Neither ever throws: any failure yields "".
class Encryptor {
  public:
    static std::string EncryptBase64(const std::string& value);
    static std::string DecryptBase64(const std::string& value);
};

// The one save file: the player record as JSON, Base64 encoded, in the
// persistent data folder.
class PlayerProgressHelper {
  public:
    // The persistent data folder followed by "/qzpp", fixed on first use.
    static const std::string& SaveFilePath();

    // The record from the save file, or a fresh record that is written at once.
    // A file that is there but does not hold a record is first kept beside it
    // under the first free name of "qzpp.bak", "qzpp.bak.1" ... (the newest five
    // stay), with one warning line, so the old data is never lost without a
    // trace. When it cannot be kept aside, or its bytes cannot be read at all,
    // the game plays on a fresh record and writes nothing for the rest of the
    // session: the file stays as it was.
    static PlayerProgress ReadPlayerProgress();

    // One line when the save file is there but cannot be read (as opposed to
    // read and found damaged): start-up stops on it rather than playing on a
    // fresh record that hides the player's progress. Nothing when it reads.
    static std::optional<std::string> ReadProblem();

    // Replaces the file as a whole, atomically: a failed write logs one error
    // line and leaves the previous file as it was. Nothing for no record.
    // True when the file now holds the record.
    static bool SavePlayerProgress(const PlayerProgress* progress);

    // Tests point the persistent data folder elsewhere between cases; this lets
    // the next use fix the path again.
    static void ResetSaveFilePathForTests();
};

}  // namespace tilerise

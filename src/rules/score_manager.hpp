#pragma once

namespace tilerise {

// The score of the run, the best ever, the best of the day and the combo
// multiplier: one set of values for the whole process. Every change of the score
// is announced with "OnScoreChanged" (score, best, daily best).
class ScoreManager {
  public:
    static int Score();
    // Stores the score, lifts the two bests to it when it is higher (they never
    // fall here) and announces the three values.
    static void SetScore(int value);

    static int BestScore();
    static int DailyBestScore();
    static float ComboMultiplier();

    // How much one combo step adds to the multiplier.
    static inline float ComboAdd = 1.0f;

    // Adds multiplier x (count x 10) points, truncated; returns the points added.
    static int AddPoints(int count);
    static void ComboUp();
    // The combo steps a merged group of this size earns, one ComboUp each.
    static void ComboUpForGroup(int groupSize);
    static void ResetCombo();
    static void ResetScore();

    // Start-up: the saved score through the setter (one announcement), then the
    // saved best as it was, silently.
    static void LoadScores(int score, int best);
    // Another run's three values at once, silently (a run that keeps its own
    // scores takes the board, and gives it back).
    static void LoadRunScores(int score, int best, int dailyBest);
    // Restores the saved daily best when the saved day of the year is today's,
    // else starts the day at 0 and remembers today. The year is not compared.
    static void LoadDailyScore();
    static void ResetBestScore();
    // Re-announces the current values.
    static void SendUpdate();

    // Back to the values of a fresh process.
    static void ResetForTests();

  private:
    static inline int score = 0;
    static inline int bestScore = 0;
    static inline int dailyBestScore = 0;
    static inline float comboMultiplier = 1.0f;
};

}  // namespace tilerise

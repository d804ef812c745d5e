# Read by ctest after the test programs have listed their tests. ctest starts the costliest tests
# first, by the times it measured last; a fresh checkout has none, so these tests of half a minute
# or more start first and no core waits alone on one of them at the end of a run. A name that no
# longer exists is passed over.
set_tests_properties(
  ContinueGameTest.AKilledGameCarriesOnFromItsLastSaveAndQuittingRemovesIt
  OnlineWindowTest.TwoPlayersMeetInAPrivateRoomFromTheMenuAndTheOpponentsClockRunsOut
  ContinueGameTest.AGameClosedBetweenTwoBallsCarriesOnAsIfNeverStopped
  GameScreenTest.VersusScoreboardShowsSplits
  PROPERTIES COST 300)

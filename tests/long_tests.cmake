# Read by ctest after the test programs have listed their tests. ctest starts the costliest tests
# first, by the times it measured last; a fresh checkout has none, so these tests of a minute or
# more start first and no core waits alone on one of them at the end of a run. A name that no
# longer exists is passed over.
set_tests_properties(
  ContinueGameTest.AKilledGameCarriesOnFromItsLastSaveAndQuittingRemovesIt
  ContinueGameTest.AGameClosedBetweenTwoBallsCarriesOnAsIfNeverStopped
  OnlineWindowTest.TwoPlayersMeetInAPrivateRoomFromTheMenuAndTheOpponentsClockRunsOut
  GameScreenTest.VersusScoreboardShowsSplits
  GameScreenTest.BowlsTheFirstFrameByMouse
  MainMenuWindowTest.PlaysTenPinAloneAndQuitsThroughThePauseMenu
  SweepTimingTest.HundredPinSweepIsUpWhenTheControlsShow
  PROPERTIES COST 300)

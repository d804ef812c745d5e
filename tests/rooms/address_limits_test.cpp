// The fair-share ledger and the flood rule's sustained excess, without a network: who is
// admitted, who makes way when the server is full, and when an address is refused for a while.
#include <gtest/gtest.h>

#include "server/address_limits.h"

namespace {

using rooms::AddressLedger;
using Verdict = rooms::AddressLedger::Verdict;

constexpr rooms::SourceAddress Home = 1, Attacker = 2, Other = 3;

rooms::Limits SmallLimits() {
  rooms::Limits l;
  l.MaxClients = 6;
  l.MaxSessionsPerAddress = 5;
  l.MaxHalfOpenPerAddress = 3;
  l.MaxRoomsPerAddress = 2;
  l.FailedHandshakesPerMinute = 3;
  l.AddressBlockSeconds = 10;
  return l;
}

// Admits and readies sessions first..last of an address.
void Fill(AddressLedger& ledger, rooms::SourceAddress address, std::uint32_t first, std::uint32_t last) {
  for (std::uint32_t id = first; id <= last; ++id) {
    ASSERT_EQ(ledger.Admit(address, id, 0).What, Verdict::Admit) << "session " << id;
    ASSERT_TRUE(ledger.MayBecomeReady(address, id));
  }
}

TEST(AddressLedger, WhenFullTheNewestSessionOutsideARoomOfTheBiggestAddressMakesWay) {
  AddressLedger ledger(SmallLimits());
  Fill(ledger, Attacker, 1, 4);
  Fill(ledger, Other, 5, 6);
  ledger.SetInRoom(4, true);  // the attacker's newest plays: its next newest goes first
  const auto admission = ledger.Admit(Home, 7, 0);
  EXPECT_EQ(admission.What, Verdict::AdmitInPlaceOfVictim);
  EXPECT_EQ(admission.Victim, 3u);
  // The victim is on its way out: the next newcomer takes another of the attacker's.
  EXPECT_EQ(ledger.Admit(Home, 8, 0).Victim, 2u);
  ledger.Release(3, false, 0);
  ledger.Release(2, false, 0);
  // Attacker 2 sessions (1, 4), Other 2, Home 2: nobody holds more than the newcomer's share + 1.
  EXPECT_EQ(ledger.Admit(Home, 9, 0).What, Verdict::RefuseServerFull);
  EXPECT_EQ(ledger.Admit(Other, 9, 0).What, Verdict::RefuseServerFull);
  EXPECT_EQ(ledger.Sessions(), 6);
}

TEST(AddressLedger, AnAddressHoldsItsShareOfSessionsHandshakesAndRooms) {
  rooms::Limits limits = SmallLimits();
  limits.MaxClients = 100;
  AddressLedger ledger(limits);
  for (std::uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(ledger.Admit(Attacker, id, 0).What, Verdict::Admit);
  EXPECT_EQ(ledger.Admit(Attacker, 4, 0).What, Verdict::RefuseHalfOpen);
  EXPECT_EQ(ledger.Admit(Home, 4, 0).What, Verdict::Admit);  // another address is not held up
  for (std::uint32_t id = 1; id <= 3; ++id) EXPECT_TRUE(ledger.MayBecomeReady(Attacker, id));
  for (std::uint32_t id = 5; id <= 6; ++id) {
    EXPECT_EQ(ledger.Admit(Attacker, id, 0).What, Verdict::Admit);
    EXPECT_TRUE(ledger.MayBecomeReady(Attacker, id));
  }
  EXPECT_EQ(ledger.Admit(Attacker, 7, 0).What, Verdict::Admit);
  EXPECT_FALSE(ledger.MayBecomeReady(Attacker, 7)) << "a sixth ready session of one address";
  ledger.Release(7, false, 0);
  EXPECT_TRUE(ledger.MayMakeRoom(Attacker));
  ledger.RoomMade(Attacker);
  ledger.RoomMade(Attacker);
  EXPECT_FALSE(ledger.MayMakeRoom(Attacker));
  EXPECT_TRUE(ledger.MayMakeRoom(Home));
  ledger.RoomGone(Attacker);
  EXPECT_TRUE(ledger.MayMakeRoom(Attacker));
}

TEST(AddressLedger, FailedHandshakesPastTheAllowanceRefuseTheAddressForAWhile) {
  AddressLedger ledger(SmallLimits());
  std::uint32_t id = 1;
  double now = 0;
  for (int i = 0; i < 3; ++i, ++id) {
    ASSERT_EQ(ledger.Admit(Attacker, id, now).What, Verdict::Admit);
    EXPECT_FALSE(ledger.Release(id, true, now)) << "failure " << i + 1 << " is within the allowance";
  }
  ASSERT_EQ(ledger.Admit(Attacker, id, now).What, Verdict::Admit);
  EXPECT_TRUE(ledger.Release(id++, true, now));
  EXPECT_EQ(ledger.Admit(Attacker, id, now + 9).What, Verdict::RefuseBlocked);
  EXPECT_EQ(ledger.Admit(Home, id, now + 9).What, Verdict::Admit);
  ledger.Release(id++, false, now + 9);
  // Closing normally is no failure; after the block the allowance has refilled a little.
  now += 10;
  ASSERT_EQ(ledger.Admit(Attacker, id, now).What, Verdict::Admit);
  ledger.Release(id++, false, now);
  ledger.Prune(now + 60);
  EXPECT_EQ(ledger.SessionsOf(Attacker), 0);
}

TEST(SustainedExcess, FiresOnlyAfterWholeSecondsRunningOverTheLimit) {
  struct Case {
    const char* what;
    double perSecond;  // offered, evenly
    double seconds;
    bool fires;
  };
  const Case cases[] = {
      {"at the limit", 10, 10, false},
      {"just over for 2.5 s", 11, 2.5, false},
      {"well over for 3 s", 30, 3.2, true},
  };
  for (const Case& c : cases) {
    rooms::SustainedExcess rule(10, 3);
    bool fired = false;
    const int n = static_cast<int>(c.perSecond * c.seconds);
    for (int i = 0; i < n && !fired; ++i) fired = rule.Add(1, i / c.perSecond);
    EXPECT_EQ(fired, c.fires) << c.what;
  }
  // Two seconds over, a quiet second, two more over: the count starts again.
  rooms::SustainedExcess rule(10, 3);
  bool fired = false;
  for (double t = 0; t < 2; t += 0.02) fired |= rule.Add(1, t);
  for (double t = 3.1; t < 5; t += 0.02) fired |= rule.Add(1, t);
  EXPECT_FALSE(fired);
}

}  // namespace

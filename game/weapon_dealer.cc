/*
 * Runs a buy, sell and list menu over one goods file, written once as templates and instantiated
 * with WeaponCounter or ShieldCounter for the file, pilot field and texts. The menu loop hands
 * each key to buy, sell or list_stock, which read the goods from the file again each time. A trade
 * is worked out on a copy of visit.current_pilot; store_trade writes that copy to players.dat and
 * only then makes it the visit's pilot.
 */
#include "game/weapon_dealer.h"

#include <vector>

#include "door/door.h"
#include "game/equipment.h"
#include "game/file_trouble.h"
#include "game/menu_frame.h"
#include "game/printer.h"
#include "game/typed_number.h"
#include "game/visit.h"
#include "records/record_files.h"

namespace {

constexpr int kChoiceDigits = 2;
constexpr int kStockColour = 11;  // light cyan, as the list always was

// What tells the two counters apart: the file, the fields and a few words.
struct WeaponCounter {
  using Goods = WeaponRecord;
  static constexpr const char* kTitle = "   ^KWeapons";
  static constexpr const char* kWelcome =
      "^LScotty walks you to where he keeps his weapons.\nHe asks you ^P\"Ya wanna buy or "
      "sell?\"\n";
  static constexpr const char* kTwo = "\n^EYa can't have two weapons, ya damn oaf!\n";
  static constexpr const char* kNone = "\n^EYa ain't got a weapon to sell ya damn oaf!\n";
  // sell() fills in the item's name and then the refund as a long, so the wording may change but
  // %s and %ld must keep this order in both counters.
  static constexpr const char* kSellOffer =
      "\n^LAre ya sure ya wanna sell yer ^N%s ^K@d^L?\nI'll give ya ^P%ld ^Lcredits fer it.";
  static constexpr const char* kFile = kWeaponsFile;
  // The pilot's field holds the item's record number in the goods file, which is why sell() can
  // pass it straight to read().
  static int8_t owned(const PlayerRecord& pilot) { return pilot.weapon; }
  static constexpr const char* kWhat = "weapon";
  static RecordStatus read(int number, Goods& into, FieldFault& fault) {
    return read_weapon(number, into, &fault);
  }
  static RecordStatus read_list(std::vector<Goods>& into, FieldFault& fault) {
    return read_weapons(kFirstGoodsForSale, kLastGoodsForSale, into, &fault);
  }
  static TradeOutcome buy(PlayerRecord& pilot, int number, const Goods& goods) {
    return buy_weapon(pilot, number, goods);
  }
  static TradeOutcome sell(PlayerRecord& pilot, const Goods& goods) {
    return sell_weapon(pilot, goods);
  }
};

// The templates reach the goods only through these members, so this struct must offer the same
// names and signatures as WeaponCounter; a missing one that they use stops the build.
struct ShieldCounter {
  using Goods = ShieldRecord;
  static constexpr const char* kTitle = "   ^KShields";
  static constexpr const char* kWelcome =
      "^LScotty walks you to where he keeps his shields.\nHe asks you ^P\"Ya wanna buy or "
      "sell?\"\n";
  static constexpr const char* kTwo = "\n^EYa can't have two shields, ya damn oaf!\n";
  static constexpr const char* kNone = "\n^EYa ain't got a shield to sell ya damn oaf!\n";
  static constexpr const char* kSellOffer =
      "\n^LAre ya sure ya wanna sell your ^N%s ^K@d^L?\nI'll give ya ^P%ld ^Lcredits fer it.";
  static constexpr const char* kFile = kShieldsFile;
  static int8_t owned(const PlayerRecord& pilot) { return pilot.shield; }
  static constexpr const char* kWhat = "shield";
  static RecordStatus read(int number, Goods& into, FieldFault& fault) {
    return read_shield(number, into, &fault);
  }
  static RecordStatus read_list(std::vector<Goods>& into, FieldFault& fault) {
    return read_shields(kFirstGoodsForSale, kLastGoodsForSale, into, &fault);
  }
  static TradeOutcome buy(PlayerRecord& pilot, int number, const Goods& goods) {
    return buy_shield(pilot, number, goods);
  }
  static TradeOutcome sell(PlayerRecord& pilot, const Goods& goods) {
    return sell_shield(pilot, goods);
  }
};

// A trade is stored at once. Should the write fail, the caller is told and
// the pilot stays as before the trade: nothing paid, nothing handed over.
bool store_trade(PlayerRecord traded) {
  const RecordStatus status = write_current_pilot(traded);
  if (status != RecordStatus::ok) {
    report_file_trouble(status, kPlayersFile);
    return false;
  }
  // Reached only after a successful write, so the pilot in memory does not get ahead of
  // players.dat.
  visit.current_pilot = traded;
  return true;
}

template <typename Counter>
void list_stock() {
  door_clear_screen();
  door_set_color(kStockColour, 0);
  // The whole list in one read: what the file holds is shown up to the
  // first record that cannot be used, and that trouble is reported.
  std::vector<typename Counter::Goods> stock;
  FieldFault fault{};
  const RecordStatus status = Counter::read_list(stock, fault);
  // Counts along with the printed lines and so ends on the record after the last one shown. If
  // three goods were read before the trouble, it stands at kFirstGoodsForSale + 3, the record the
  // report below must name.
  int number = kFirstGoodsForSale;
  for (const typename Counter::Goods& goods : stock) {
    door_printf("   %2i. %-23s %10ld credits\n", number++, goods.name.c_str(),
                static_cast<long>(goods.cost));
  }
  if (status != RecordStatus::ok) {
    report_record_trouble(status, Counter::kFile, Counter::kWhat, number, fault);
  }
}

template <typename Counter>
void buy() {
  // Asked before the list is shown, so a pilot who already owns an item is turned away without
  // choosing one.
  if (owns_item(Counter::owned(visit.current_pilot))) {
    print_coded(Counter::kTwo);
    return;
  }
  list_stock<Counter>();
  print_coded("\n^LWhich one do ya want?^O\n");
  // The kit's reader takes a size one larger than the characters it accepts, so 3 leaves room for
  // a two-digit choice. An empty line counts as 0.
  const int number = typed_number(door_gets(kChoiceDigits + 1));
  // Checked before the read, so a refused number never reaches the goods file or its trouble
  // report.
  if (can_buy(Counter::owned(visit.current_pilot), number) != TradeOutcome::done) {
    return;  // no such item: back to the counter without a word
  }
  typename Counter::Goods goods;
  FieldFault fault{};
  const RecordStatus status = Counter::read(number, goods, fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, Counter::kFile, Counter::kWhat, number, fault);
    return;
  }
  // Having exactly the price is enough: 500 credits buy an item that costs 500, while 499 do not.
  if (goods.cost > visit.current_pilot.credits_on_hand) {
    print_coded("\n^EWhaddaya? STUPID?! Ya aint got enough credits! Get outta here!\n");
    return;
  }
  print_coded_format("\n^LSo, ya would like to buy ^N%s^L.\nI'll sell 'em to ya fer ^P%ld^L. Deal?",
                     goods.name.c_str(), static_cast<long>(goods.cost));
  if (!ask_yes_no()) {
    return;
  }
  // The trade changes only this copy, so every early return leaves the visit's pilot as it was.
  PlayerRecord traded = visit.current_pilot;
  // The order matters: store_trade runs only when the purchase itself was done, so a refused one
  // is not written. store_trade reports its own failure, so nothing more is printed here.
  if (Counter::buy(traded, number, goods) != TradeOutcome::done || !store_trade(traded)) {
    return;
  }
  print_coded_format("\n^LOk. That's more like it. Here's yer ^N%s ^K@d^L.\n", goods.name.c_str());
}

template <typename Counter>
void sell() {
  const int8_t owned = Counter::owned(visit.current_pilot);
  if (can_sell(owned) != TradeOutcome::done) {
    print_coded(Counter::kNone);
    return;
  }
  typename Counter::Goods goods;
  FieldFault fault{};
  // The offer is worked out from the cost in the file now, not from what the pilot once paid. If
  // the record cannot be used, there is no price to go by, and the pilot keeps the item.
  const RecordStatus status = Counter::read(owned, goods, fault);
  if (status != RecordStatus::ok) {
    report_record_trouble(status, Counter::kFile, Counter::kWhat, owned, fault);
    return;
  }
  print_coded_format(Counter::kSellOffer, goods.name.c_str(),
                     static_cast<long>(refund(goods.cost)));
  if (!ask_yes_no()) {
    return;
  }
  PlayerRecord traded = visit.current_pilot;
  // As in buy(), a refused sale is not stored, and the thanks appear only once players.dat has the
  // trade.
  if (Counter::sell(traded, goods) != TradeOutcome::done || !store_trade(traded)) {
    return;
  }
  print_coded("\n^LThanx fer yer bizness!\n");
}

template <typename Counter>
void counter() {
  door_clear_screen();
  print_coded(Counter::kTitle);
  print_coded("\n^J~~~~~~~~~~~~~\n");
  print_coded(Counter::kWelcome);
  // The title and welcome are shown once, but the prompt comes back after every action, including
  // a list that has cleared the screen. Q is the only key that leaves the loop.
  for (;;) {
    print_coded("\n\n^FB^Luy  ^FS^Lell  ^FL^List  ^FQ^Luit =>");
    switch (upper_key(door_getch())) {
      case 'B':
        buy<Counter>();
        break;
      case 'S':
        sell<Counter>();
        break;
      case 'L':
        list_stock<Counter>();
        break;
      case 'Q':
        return;
      default:
        break;
    }
  }
}

}  // namespace

void weapon_dealer() {
  counter<WeaponCounter>();
}

void shield_dealer() {
  counter<ShieldCounter>();
}

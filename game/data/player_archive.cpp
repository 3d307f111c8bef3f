#include "game/data/player_archive.hpp"

#include "game/data/json_record.hpp"

namespace tilefall {

std::shared_ptr<PlayerInfo> NewPlayerInfo() {
  auto p = std::make_shared<PlayerInfo>();
  p->FileVersion = kArchiveVersion;
  p->ResurgenceTime.reset();
  p->IsMusic = true;
  p->IsMusicEffect = true;
  p->Name = std::string(kDefaultPlayerName);
  p->Gold = 0;
  p->Diamond = 0;
  p->Crown = 0;
  p->Level = 1;
  p->Unlock = 0;
  p->SelectRoleID = 201;
  p->Key = 0;
  p->First = true;
  p->TaskInfo.reset();
  p->RolePriceInfoList = {RolePriceInfo{201, 0}};
  return p;
}

namespace {

// An edited or damaged file may hold what no play can reach; the game must
// still run on it (a track, a runner, prices that only go down).
void BringIntoRange(PlayerInfo& p) {
  for (int* balance : {&p.Gold, &p.Diamond, &p.Crown, &p.Key, &p.Unlock})
    if (*balance < 0) *balance = 0;
  if (p.Level < 1) p.Level = 1;
}

}  // namespace

ArchiveText ParseArchive(std::string_view bytes, TextEncoding encoding) {
  ArchiveText r;
  const std::string text = DecodeText(bytes, encoding);
  if (text.empty()) return r;
  json_record::Json j;
  if (!json_record::ParseText(text, j, r.error)) {
    r.status = ArchiveText::Status::Error;
    return r;
  }
  if (j.is_null()) return r;
  auto record = NewPlayerInfo();
  record->FileVersion = 0;
  if (!json_record::ReadOnto(j, *record, r.error)) {
    r.status = ArchiveText::Status::Error;
    return r;
  }
  BringIntoRange(*record);
  r.status = ArchiveText::Status::Record;
  r.record = std::move(record);
  return r;
}

void WriteArchive(const PlayerInfo& info, std::string& out) {
  json_record::Writer(out).Object(info);
  out.push_back('\n');
}

}  // namespace tilefall

#pragma once
// The first scene: a logo and a caption fade in, and "Main" is loaded about
// three and a half seconds later. Meanwhile a waiting routine fetches one
// remote parameter into the preference store (key "SplashKey").

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/net/http_get.hpp"
#include "game/data/records.hpp"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace tilefall {

// The remote parameter, mapped from a JSON object by member name.
struct SplashInfo {
  OptString id;
  OptString paramName;
  OptString paramValue;
  OptString remark;

  template <class Self, class F>
  static void Fields(Self& r, F&& field) {
    field("id", r.id);
    field("paramName", r.paramName);
    field("paramValue", r.paramValue);
    field("remark", r.remark);
  }
};

class Splash : public eng::Component {
 public:
  eng::Ref<eng::Image> image;
  eng::Ref<eng::Text> text;
  float time = 2;
  bool isShowText = true;

  void load(const eng::FieldReader& f) override;
  void onStart() override;
  bool onNamedCall(std::string_view method) override;

  void StartAnim();
  void LoadMain();
  void LoadScene();
  // One step of the fetch; false once it has ended.
  bool Get();

 private:
  std::unique_ptr<eng::HttpGet> request_;
};

}  // namespace tilefall

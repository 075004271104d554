// What the end-to-end tests of the program share: a private X server, a
// working directory of the test's own, the real program started in it, and on
// a failure the screen and what the program said kept for a look.
// Each test target defines VANDREL_PATH, the program's executable.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/harness.h"

namespace e2e {

using ProfileSettings = std::vector<std::pair<std::string, std::string>>;

class VandrelE2e : public ::testing::Test {
protected:
  // `area` names the screenshot folder; `dirTemplate` is for mkdtemp (some
  // tests need a short path); `screen` sizes the X server and names its
  // window manager.
  explicit VandrelE2e(std::string area, std::string dirTemplate = "/tmp/vandrel-e2e-XXXXXX",
                      XServer::Options screen = {})
      : x_(std::move(screen)), area_(std::move(area)), template_(std::move(dirTemplate)) {}

  void SetUp() override {
    std::string tmpl = template_;
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }

  void TearDown() override {
    if (HasFailure()) {
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      Screenshot::Grab(x_).SavePng(area_ + "/failed-" + name + ".png");
      if (program_) std::cerr << "vandrel said:\n" << program_->Stdout() << program_->Stderr();
    }
    if (program_) program_->Kill();
    program_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path Profile() const { return dir_ / "VNDRL_11.INI"; }

  // The profile the program will start from, key by key, as it stores them.
  void WriteProfile(const ProfileSettings& settings) const {
    std::ofstream ini(Profile());
    ini << "[Vandrel]\n";
    for (const auto& [k, v] : settings) ini << k << "=" << v << "\n";
  }

  // Starts the program in the test's directory.
  void Launch(std::vector<std::string> args = {}, std::vector<std::string> env = {}) {
    std::vector<std::string> argv{VANDREL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions o;
    o.cwd = dir_;
    o.env = std::move(env);
    program_.emplace(x_.Run(argv, o));
  }

  XServer x_;
  Desktop desk_{x_};
  std::filesystem::path dir_;
  std::optional<Process> program_;

private:
  std::string area_;
  std::string template_;
};

}  // namespace e2e

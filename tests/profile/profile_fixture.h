// Each profile test runs in a fresh temporary directory (also its current
// directory) and records the notices the profile layer gives.
#pragma once

#include "platform/pm/profile_api.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Guards g_notices. The handler is a plain function with no context argument, so the notices have
// to live in globals rather than in the fixture.
inline std::mutex g_noticeMutex;
inline std::vector<std::string> g_notices;

inline void recordNotice(const char* message) {
    const std::lock_guard<std::mutex> lock(g_noticeMutex);
    g_notices.emplace_back(message);
}

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "vandrel-profile-XXXXXX").string();
        // mkdtemp writes the chosen name over the XXXXXX inside templ, hence the mutable string.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        // Symbolic links are resolved because tests search the notices for full paths built from
        // dir_.
        dir_ = fs::canonical(templ);
        oldCwd_ = fs::current_path();
        fs::current_path(dir_);
        {
            const std::lock_guard<std::mutex> lock(g_noticeMutex);
            g_notices.clear();
        }
        PrfSetNoticeHandler(recordNotice);
    }

    void TearDown() override {
        // The handler goes first, and the old directory is restored before the temporary one is
        // deleted. Owner rights are added so that remove_all can enter what a test has closed off.
        PrfSetNoticeHandler(nullptr);
        fs::current_path(oldCwd_);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> notices() const {
        const std::lock_guard<std::mutex> lock(g_noticeMutex);
        return g_notices;
    }

    // Files in the test directory whose name contains part.
    std::vector<fs::path> filesWith(const std::string& part) const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(part) != std::string::npos) found.push_back(e.path());
        return found;
    }

    // Cuts a value at 511 characters and stops at its first NUL; queryData is the one for exact
    // bytes.
    std::string queryString(HINI hini, const char* key, const char* def = "<absent>", const char* app = "Vandrel") {
        char buf[512];
        PrfQueryProfileString(hini, app, key, def, buf, sizeof buf);
        return buf;
    }

    // The exact stored bytes, or "<absent>".
    std::string queryData(HINI hini, const std::string& app, const std::string& key) {
        // Asks for the size first, then reads into exactly that much room. An empty value gives ""
        // and not "<absent>".
        ULONG size = 0;
        if (!PrfQueryProfileSize(hini, app.c_str(), key.c_str(), &size)) return "<absent>";
        std::string out(size, '\0');
        ULONG len = size;
        EXPECT_TRUE(PrfQueryProfileData(hini, app.c_str(), key.c_str(), out.data(), &len));
        EXPECT_EQ(len, size);
        return out;
    }

    fs::path dir_;
    fs::path oldCwd_;
};

inline constexpr const char* kName = "VNDRL_11.INI";

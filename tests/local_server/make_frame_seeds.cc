// Writes the seed corpora of the two frame fuzz targets from a real conversation with the
// server: a guest login, then every request the protocol knows with an empty message.
//
//   make_frame_seeds REQUEST_DIR REPLY_DIR
//
// A request seed is the message code, a flag byte (session; checksum mended) and the frame
// as sent; a reply seed is the message code and the reply as received. Only answered
// requests whose replies carry a message are kept, one seed per code.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "content/Auth.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"

namespace {

void Write(const std::filesystem::path& file, int32_t code, const Velmor::Bytes* flag, const Velmor::Bytes& body) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&code), 4);
    if (flag) out.write(reinterpret_cast<const char*>(flag->data()), static_cast<std::streamsize>(flag->size()));
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_frame_seeds REQUEST_DIR REPLY_DIR\n";
        return 2;
    }
    const std::filesystem::path requests = argv[1], replies = argv[2];
    std::filesystem::create_directories(requests);
    std::filesystem::create_directories(replies);
    const auto dir = std::filesystem::temp_directory_path() / ("mabrel_seeds_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    int kept = 0;
    {
        local::GameServer server(local::ServerOptions{0, dir});
        Velmor::Auth::LoginReq request;
        request.set_ovvousertoken(kit::MintToken(server.KitTokenKey(), "seeds"));
        const std::string login = request.SerializeAsString();
        const int32_t loginCode = Velmor::GetMsgCode<Velmor::Auth::LoginReq>();
        const Velmor::Bytes loginFrame =
            Velmor::BuildRequestFrame(loginCode, 1, Velmor::Bytes(login.begin(), login.end()));
        auto first = server.HandleGame(loginCode, "seeds", "", loginFrame);
        auto frame = Velmor::ReadReplyFrame(loginCode, first.body);
        Velmor::Auth::LoginRes res;
        if (frame && !frame->messages.empty())
            res.ParseFromArray(frame->messages[0].bytes.data(), static_cast<int>(frame->messages[0].bytes.size()));
        if (res.token().empty()) std::cerr << "the login got no session (status " << first.status << ")\n";
        int32_t seq = 2;
        for (const auto& [code, entry] : Velmor::MessageIndex::Get().byCode) {
            if (entry.kind != Velmor::MessageKind::Request) continue;
            const Velmor::Bytes sent = Velmor::BuildRequestFrame(code, seq++, {});
            auto result = server.HandleGame(code, "seeds", res.token(), sent);
            auto read = result.status == 200 ? Velmor::ReadReplyFrame(code, result.body) : std::nullopt;
            if (!read || read->messages.empty()) continue;
            const std::string name = std::to_string(code);
            // Flag 3: a valid session, the checksum mended after mutation.
            const Velmor::Bytes flag{3};
            Write(requests / name, code, &flag, sent);
            Write(replies / name, code, nullptr, result.body);
            ++kept;
        }
    }
    std::filesystem::remove_all(dir);
    std::cout << kept << " codes\n";
    return kept > 0 ? 0 : 1;
}

// tflite_model_writer classifiers OUTDIR: writes the two stand-in classifier assets into OUTDIR
// under the names the engine loads.
#include <cstdio>
#include <fstream>
#include <string>

#include "classifier_models.h"

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            std::fprintf(stderr, "could not write %s\n", temporary.c_str());
            return false;
        }
    }
    // Renamed into place so that a build never sees half a model.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "could not rename %s\n", temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "classifiers") {
        std::fprintf(stderr, "usage: %s classifiers OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[2];
    bool ok = writeFile(dir + "/" + tflrt::writer::kFaceClassifierFile,
                        tflrt::writer::buildFaceClassifier()) &&
              writeFile(dir + "/" + tflrt::writer::kCardClassifierFile,
                        tflrt::writer::buildCardClassifier());
    return ok ? 0 : 1;
}

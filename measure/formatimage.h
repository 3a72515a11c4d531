// The file formats of a chart's picture, picked by the file name's extension: PNG, JPEG and BMP
// drawn into memory, PDF and SVG drawn as vectors. A raster picture is refused before drawing
// when its pixels would take more memory than a bound.
#pragma once

#include <QString>

#include <cstdint>

enum class Formatimage { png, jpeg, bmp, pdf, svg, inconnu };

// The format of `chemin`, and in `complet` the path to write: a name without extension gets
// ".png". Any extension but .png, .jpg, .jpeg, .bmp, .pdf, .svg (any letter case) is inconnu.
Formatimage formatimage(const QString& chemin, QString& complet);

inline bool matriciel(Formatimage f) {
    return f == Formatimage::png || f == Formatimage::jpeg || f == Formatimage::bmp;
}

// The bound of a raster picture's pixels in memory: 256 MiB.
inline constexpr std::uint64_t memoireimagemax = std::uint64_t{256} << 20;

// The memory the pixels of a `largeur` × `hauteur` raster picture take (4 bytes each).
inline std::uint64_t memoireimage(int largeur, int hauteur) {
    return std::uint64_t{4} * static_cast<std::uint64_t>(largeur < 0 ? 0 : largeur) *
           static_cast<std::uint64_t>(hauteur < 0 ? 0 : hauteur);
}

// The message that refuses a picture, in the current language; empty when it may be drawn:
// an unknown extension, or a raster picture whose pixels pass memoireimagemax.
QString refusimage(const QString& chemin, int largeur, int hauteur);

/*
 * Stores refinements in two forms and vertex templates in one. From version 107 a refinement goes
 * out as keyword and value pairs closed by an end keyword, and Eye_Refinement reads that form in
 * whatever order the pairs come; below 107 it goes out by position, which Refinement reads. A
 * vertex template is a count followed by that many numbers, after the entity fields.
 */
#include "acis/attrib/Refinement.h"

#include <cctype>

namespace ACIS {

namespace {

// std::tolower is undefined for negative values other than EOF, hence the cast: a char above 127
// may be negative.
int lowerChar(char c) { return std::tolower(static_cast<unsigned char>(c)); }

}  // namespace

AUXStreamIn& Eye_Refinement::readFrom(AUXStreamIn& in) {
  ENTITY::readFrom(in);
  for (;;) {
    std::string keyword;
    in.readCountedString(keyword);
    // The shortest keywords written have three characters, and the code below looks at indexes 0
    // to 2.
    if (keyword.size() < 3) raise(ABError::kUnexpectedData);
    // Each accepted keyword sets exactly one of the two pointers, which decides below whether a
    // long or a double is read.
    int32_t* whole = nullptr;
    double* real = nullptr;
    const int second = lowerChar(keyword[1]);
    switch (lowerChar(keyword[0])) {
      case 'a': whole = &adj; break;
      case 'd': real = &dsil; break;
      case 'f': real = &flatness; break;
      case 'h': real = &hmax; break;
      case 'm': whole = &mgrid; break;
      case 'n': real = &ntol; break;
      case 't': whole = &tri; break;
      case 'u': whole = &ugrid; break;
      case 'v': whole = &vgrid; break;
      case 'c': whole = second == 'a' ? &cKeywordFirst : &cKeywordOther; break;
      // Length separates the double from the longs: "gridar" has 6 characters, "grid " with its
      // space 5. The third letter then tells "grad" from "grid".
      case 'g':
        if (keyword.size() > 5)
          real = &gridar;
        else
          whole = lowerChar(keyword[2]) == 'a' ? &grad : &grid;
        break;
      case 'p':
        if (second == 'o')
          whole = &postcheck;
        else
          real = &pixarea;
        break;
      case 's':
        if (second == 'u')
          whole = &surf;
        else
          real = &stol;
        break;
      case 'e': return in;
      default: raise(ABError::kUnexpectedData);
    }
    if (whole)
      in.readLong(*whole);
    else
      in.readDouble(*real);
  }
}

AUXStreamOut& Eye_Refinement::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  // The order has to match Refinement::readFrom. The fields not listed here have no place in this
  // form and are not written.
  if (out.version() < 107) {
    out.writeLong(legacyFirst);
    out.writeLong(legacySecond);
    out.writeDouble(flatness);
    out.writeDouble(dsil);
    out.writeDouble(stol);
    out.writeDouble(ntol);
    out.writeDouble(pixarea);
    out.writeDouble(legacyReal);
    return out.writeLong(legacyLast);
  }
  const struct {
    const char* keyword;
    int32_t* whole;
    double* real;
  } fields[] = {{"grid ", &grid, nullptr},        {"tri", &tri, nullptr},         {"surf", &surf, nullptr},
                {"adj", &adj, nullptr},           {"grad", &grad, nullptr},       {"postcheck", &postcheck, nullptr},
                {"stol", nullptr, &stol},         {"ntol", nullptr, &ntol},       {"dsil", nullptr, &dsil},
                {"flatness", nullptr, &flatness}, {"pixarea", nullptr, &pixarea}, {"hmax", nullptr, &hmax},
                {"gridar", nullptr, &gridar},     {"mgrid", &mgrid, nullptr},     {"ugrid", &ugrid, nullptr},
                {"vgrid", &vgrid, nullptr}};
  for (const auto& f : fields) {
    out.writeCountedString(f.keyword);
    if (f.whole)
      out.writeLong(*f.whole);
    else
      out.writeDouble(*f.real);
  }
  // The reader stops at the first keyword that begins with e, so this one must come last and no
  // field keyword may start with that letter.
  return out.writeCountedString("end_fields");
}

AUXStreamIn& Refinement::readFrom(AUXStreamIn& in) {
  ENTITY::readFrom(in);
  in.readLong(legacyFirst);
  in.readLong(legacySecond);
  in.readDouble(flatness);
  in.readDouble(dsil);
  in.readDouble(stol);
  in.readDouble(ntol);
  in.readDouble(pixarea);
  in.readDouble(legacyReal);
  return in.readLong(legacyLast);
}

AUXStreamIn& Af_Node_Mapping::readFrom(AUXStreamIn& in) {
  int32_t count = 0;
  in.readLong(count);
  // Emptied before the count is checked, so that a refused count leaves no numbers of an earlier
  // read behind.
  nodeValues.clear();
  nodeCount = 0;
  if (count <= 0) {
    nodeCount = count;
    return in;
  }
  in.checkCount(count);
  nodeValues.resize(static_cast<size_t>(count));
  nodeCount = count;
  for (int32_t& value : nodeValues) in.readLong(value);
  return in;
}

// The array's size decides what is written; nodeCount matters only when the array is empty and
// nodeCount is negative, as after reading -1, which goes out as -1 again.
AUXStreamOut& Af_Node_Mapping::writeTo(AUXStreamOut& out) {
  // A count read as zero or below is written as read.
  const int32_t count = static_cast<int32_t>(nodeValues.size());
  out.writeLong(count == 0 && nodeCount < 0 ? nodeCount : count);
  for (int32_t value : nodeValues) out.writeLong(value);
  return out;
}

AUXStreamIn& VertexTemplate::readFrom(AUXStreamIn& in) {
  // ENTITY is called by name because Af_Node_Mapping reads no entity fields itself.
  ENTITY::readFrom(in);
  return Af_Node_Mapping::readFrom(in);
}

AUXStreamOut& VertexTemplate::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  return Af_Node_Mapping::writeTo(out);
}

}  // namespace ACIS

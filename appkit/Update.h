#pragma once

namespace vendrel::appkit::update
{
/** True for the bytes a page link may hold: ASCII letters and digits and # % & + , - . / : = ? @ _ ~. */
bool isPageChar (char c);
} // namespace vendrel::appkit::update

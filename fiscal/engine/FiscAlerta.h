#pragma once
#include <QString>

#include <utility>

// The two texts of a field alert, each with a type of its own, so that the message and the
// field's description cannot change places in a call without the compiler noticing (the DOM
// writer takes the message first, the text generator the description first).
struct TMensagemAlerta
{
    explicit TMensagemAlerta(QString texto) : Texto(std::move(texto)) {}
    QString Texto;
};

struct TDescricaoCampo
{
    explicit TDescricaoCampo(QString texto) : Texto(std::move(texto)) {}
    QString Texto;
};

#!/usr/bin/env python3
"""Writes the project's CF-e SAT schemas (project, not official: no official schema is kept here)
from the layout tables of the CF-e, apart from the program's writer:

  cfe_pedido_vX.XX.xsd   the sale request the application sends (layouts 0.07 to 0.10)
  cfe_vX.XX.xsd          the full CF-e the device returns
  cfecanc_pedido.xsd     the cancellation request
  cfecanc.xsd            the signed cancellation CF-e

and the negative fixtures (negativos/*.xml), one document per rule, each breaking that rule only.

    gerar.py [pasta]   (default: this script's folder)
"""
import os
import sys

VERSOES = ["0.07", "0.08", "0.09", "0.10"]
AVISO = "<!-- Project schema, not official: written from the CF-e SAT layout tables. -->"
DSIG = "http://www.w3.org/2000/09/xmldsig#"


def tipo(nome, padrao):
    return f'  <xs:simpleType name="{nome}"><xs:restriction base="xs:string"><xs:pattern value="{padrao}"/></xs:restriction></xs:simpleType>\n'


def texto(nome, mi, ma):
    return (f'  <xs:simpleType name="{nome}"><xs:restriction base="xs:string">'
            f'<xs:minLength value="{mi}"/><xs:maxLength value="{ma}"/>'
            f'<xs:pattern value="[!-ÿ]{{1}}[ -ÿ]{{0,}}[!-ÿ]{{1}}|[!-ÿ]{{1}}"/></xs:restriction></xs:simpleType>\n')


TIPOS = "".join([
    tipo("TDig1", "[0-9]{1}"), tipo("TDig2", "[0-9]{2}"), tipo("TDig3", "[0-9]{3}"), tipo("TDig6", "[0-9]{6}"),
    tipo("TDig7", "[0-9]{7}"), tipo("TDig8", "[0-9]{8}"), tipo("TDig9", "[0-9]{9}"),
    tipo("TCNPJ", "[0-9]{14}"), tipo("TCPF", "[0-9]{11}"), tipo("TIE", "[0-9]{2,14}"),
    tipo("TDec2", "(0|[1-9][0-9]{0,12})\\.[0-9]{2}"),
    tipo("TDecAliq2", "[0-9]{3}\\.[0-9]{2}"),
    tipo("TDecPICMS", "[0-9]{1,3}\\.[0-9]{2}"),
    tipo("TDec4Aliq", "[0-9]{1}\\.[0-9]{4}"),
    tipo("TDec4", "(0|[1-9][0-9]{0,10})\\.[0-9]{4}"),
    tipo("TVUnCom", "(0|[1-9][0-9]{0,10})\\.[0-9]{2,3}"),
    tipo("TData", "(19|20)[0-9]{2}(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])"),
    tipo("THora", "([01][0-9]|2[0-3])[0-5][0-9][0-5][0-9]"),
    tipo("TUF", "AC|AL|AM|AP|BA|CE|DF|ES|GO|MA|MG|MS|MT|PA|PB|PE|PI|PR|RJ|RN|RO|RR|RS|SC|SE|SP|TO"),
    tipo("TcMP", "01|02|03|04|05|10|11|12|13|15|16|17|18|19|90|99"),
    tipo("TId", "CFe[0-9]{44}"),
    tipo("TVersaoSB", "[0-9]{6}"),
    texto("TStr2_60", 2, 60), texto("TStr1_60", 1, 60), texto("TStr1_20", 1, 20), texto("TStr1_120", 1, 120),
    texto("TStr1_6", 1, 6), texto("TStr1_15", 1, 15), texto("TStr1_344", 1, 344), texto("TStr1_500", 1, 500),
    texto("TStr1_5000", 1, 5000), texto("TStr5", 5, 5), texto("TStr20", 20, 20), texto("TStr7", 7, 7),
    tipo("TQRCode", "[A-Za-z0-9+/=]{344}"), tipo("TQRCodeCanc", "[A-Za-z0-9+/=|]{441}"),
])


def el(nome, t, occ="1", extra=""):
    mi = ' minOccurs="0"' if occ == "0" else ""
    return f'<xs:element name="{nome}" type="{t}"{mi}{extra}/>'


def grupo(nome, corpo, occ="1", maxo=None, atributos=""):
    mi = ' minOccurs="0"' if occ == "0" else ""
    ma = f' maxOccurs="{maxo}"' if maxo else ""
    return (f'<xs:element name="{nome}"{mi}{ma}><xs:complexType><xs:sequence>{corpo}</xs:sequence>'
            f'{atributos}</xs:complexType></xs:element>')


def escolha(*ramos, occ="1"):
    mi = ' minOccurs="0"' if occ == "0" else ""
    return f'<xs:choice{mi}>' + "".join(ramos) + "</xs:choice>"


def seq(*itens):
    return "<xs:sequence>" + "".join(itens) + "</xs:sequence>"


def fixo(nome, valor):
    return f'<xs:attribute name="{nome}" type="xs:string" use="required" fixed="{valor}"/>'


def cfe(versao, completo):
    v = float(versao)
    F = lambda s: s if completo else ""  # full CF-e only
    ide = grupo("ide", F(el("cUF", "TDig2", "0") + el("cNF", "TDig6", "0") + el("mod", "TDig2", "0") +
                         el("nserieSAT", "TDig9", "0") + el("nCFe", "TDig6", "0") + el("dEmi", "TData", "0") +
                         el("hEmi", "THora", "0") + el("cDV", "TDig1", "0") +
                         '<xs:element name="tpAmb" minOccurs="0"><xs:simpleType><xs:restriction base="xs:string">'
                         '<xs:pattern value="1|2"/></xs:restriction></xs:simpleType></xs:element>') +
                el("CNPJ", "TCNPJ") + el("signAC", "TStr1_344") + F(el("assinaturaQRCODE", "TQRCode", "0")) +
                el("numeroCaixa", "TDig3"))
    ender = grupo("enderEmit", el("xLgr", "TStr2_60", "0") + el("nro", "TStr1_60", "0") + el("xCpl", "TStr1_60", "0") +
                  el("xBairro", "TStr2_60", "0") + el("xMun", "TStr2_60", "0") + el("CEP", "TDig8", "0"))
    emit = grupo("emit", el("CNPJ", "TCNPJ") + F(el("xNome", "TStr1_60", "0") + el("xFant", "TStr1_60", "0") + ender) +
                 el("IE", "TIE") + el("IM", "TStr1_15", "0") +
                 F('<xs:element name="cRegTrib"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="1|3"/>'
                   '</xs:restriction></xs:simpleType></xs:element>') +
                 '<xs:element name="cRegTribISSQN" minOccurs="0"><xs:simpleType><xs:restriction base="xs:string">'
                 '<xs:pattern value="[1-6]"/></xs:restriction></xs:simpleType></xs:element>'
                 '<xs:element name="indRatISSQN"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="S|N"/>'
                 '</xs:restriction></xs:simpleType></xs:element>')
    dest = grupo("dest", escolha(el("CNPJ", "TCNPJ"), el("CPF", "TCPF"), occ="0") + el("xNome", "TStr1_60", "0"))
    entrega = grupo("entrega", el("xLgr", "TStr2_60") + el("nro", "TStr1_60") + el("xCpl", "TStr1_60", "0") +
                    el("xBairro", "TStr1_60") + el("xMun", "TStr2_60") + el("UF", "TUF"), occ="0")
    obsdet = grupo("obsFiscoDet", el("xTextoDet", "TStr1_60"), occ="0", maxo="10",
                   atributos='<xs:attribute name="xCampoDet" type="TStr1_20" use="required"/>')
    cean = ('<xs:element name="cEAN"%s><xs:simpleType><xs:restriction base="xs:string">'
            '<xs:pattern value="SEM GTIN|[0-9]{8}|[0-9]{12,14}"/></xs:restriction></xs:simpleType></xs:element>'
            % ("" if v >= 0.10 else ' minOccurs="0"'))
    ncm = ('<xs:element name="NCM"%s><xs:simpleType><xs:restriction base="xs:string">'
           '<xs:pattern value="[0-9]{2}|[0-9]{8}"/></xs:restriction></xs:simpleType></xs:element>'
           % ("" if v >= 0.10 else ' minOccurs="0"'))
    prod = grupo("prod", el("cProd", "TStr1_60") + cean + el("xProd", "TStr1_120") + ncm +
                 (el("CEST", "TDig7", "0") if v >= 0.08 else "") + el("CFOP", "TDig4CFOP") + el("uCom", "TStr1_6") +
                 el("qCom", "TDec4") + el("vUnCom", "TVUnCom") + F(el("vProd", "TDec2")) +
                 '<xs:element name="indRegra"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="A|T"/>'
                 '</xs:restriction></xs:simpleType></xs:element>' +
                 el("vDesc", "TDec2", "0") + el("vOutro", "TDec2", "0") + F(el("vItem", "TDec2") +
                 el("vRatDesc", "TDec2", "0") + el("vRatAcr", "TDec2", "0")) + obsdet +
                 (el("cANP", "TDig9", "0") if v >= 0.10 else ""))
    orig = el("Orig", "TDig1")
    icms = grupo("ICMS", escolha(
        grupo("ICMS00", orig + el("CST", "TCSTICMS00") + el("pICMS", "TDecPICMS") + F(el("vICMS", "TDec2"))),
        grupo("ICMS40", orig + el("CST", "TCSTICMS40")),
        grupo("ICMSSN102", orig + el("CSOSN", "TCSOSN102")),
        grupo("ICMSSN900", orig + '<xs:element name="CSOSN" type="xs:string" fixed="900"/>' + el("pICMS", "TDecPICMS") +
              F(el("vICMS", "TDec2"))), occ="0"))

    def contrib(nome, pa, va, qmin):
        return grupo(nome, escolha(
            grupo(nome + "Aliq", el("CST", "TCSTAliq") + el("vBC", "TDec2") + el(pa, "TDec4Aliq") + F(el(va, "TDec2"))),
            grupo(nome + "Qtde", el("CST", "TCSTQtde") + el("qBCProd", "TDec4") + el("vAliqProd", "TDec4") +
                  F(el(va, "TDec2"))),
            grupo(nome + "NT", el("CST", "TCSTNT")),
            grupo(nome + "SN", el("CST", "TCSTSN")),
            grupo(nome + "Outr", el("CST", "TCSTOutr") + escolha(seq(el("vBC", "TDec2"), el(pa, "TDec4Aliq")),
                                                                   seq(el("qBCProd", "TDec4"), el("vAliqProd", "TDec4"))) +
                  F(el(va, "TDec2")))))

    def st(nome, pa, va, obrig):
        return grupo(nome, escolha(seq(el("vBC", "TDec2", "0"), el(pa, "TDec4Aliq", "0")),
                                   seq(el("qBCProd", "TDec4", "0"), el("vAliqProd", "TDec4", "0"))) +
                     F(el(va, "TDec2", "1" if obrig else "0")), occ="0")

    issqn = grupo("ISSQN", el("vDeducISSQN", "TDec2") + F(el("vBC", "TDec2")) + el("vAliq", "TDecAliq2") +
                  F(el("vISSQN", "TDec2")) + el("cMunFG", "TDig7", "0") + el("cListServ", "TStr5", "0") +
                  el("cServTribMun", "TStr20", "0") + el("cNatOp", "TDig2") +
                  '<xs:element name="indIncFisc"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="1|2"/>'
                  '</xs:restriction></xs:simpleType></xs:element>')
    imposto = grupo("imposto", el("vItem12741", "TDec2", "0") + escolha(icms, issqn, occ="0") +
                    contrib("PIS", "pPIS", "vPIS", 1) + st("PISST", "pPIS", "vPIS", True) +
                    contrib("COFINS", "pCOFINS", "vCOFINS", 5) + st("COFINSST", "pCOFINS", "vCOFINS", False))
    det = grupo("det", prod + imposto + el("infAdProd", "TStr1_500", "0"), maxo="500",
                atributos='<xs:attribute name="nItem" use="required"><xs:simpleType><xs:restriction base="xs:string">'
                          '<xs:pattern value="[1-9]|[1-9][0-9]|[1-4][0-9]{2}|500"/></xs:restriction></xs:simpleType>'
                          '</xs:attribute>')
    tot = lambda *ns: "".join(el(n, "TDec2") for n in ns)
    total = grupo("total", F(grupo("ICMSTot", tot("vICMS", "vProd", "vDesc", "vPIS", "vCOFINS", "vPISST", "vCOFINSST",
                                                  "vOutro"), occ="0") + el("vCFe", "TDec2") +
                             grupo("ISSQNtot", tot("vBC", "vISS", "vPIS", "vCOFINS", "vPISST", "vCOFINSST"), occ="0")) +
                  grupo("DescAcrEntr", escolha(el("vDescSubtot", "TDec2"), el("vAcresSubtot", "TDec2")), occ="0") +
                  el("vCFeLei12741", "TDec2"))
    mp = grupo("MP", el("cMP", "TcMP", "0") + el("vMP", "TDec2") + el("cAdmC", "TDig3", "0") +
               (el("cAut", "TStr1_20", "0") if v >= 0.09 else ""), maxo="10")
    pgto = grupo("pgto", mp + F(el("vTroco", "TDec2")))
    obs = lambda: grupo("obsFisco", el("xTexto", "TStr1_60"), occ="0", maxo="10",
                        atributos='<xs:attribute name="xCampo" type="TStr1_20" use="required"/>')
    infadic = grupo("infAdic", el("infCpl", "TStr1_5000", "0") + (F(obs()) if v <= 0.07 else ""), occ="0")
    docobs = F(obs()) if v >= 0.08 else ""
    if completo:
        attrs = (fixo("versao", versao) + fixo("versaoDadosEnt", versao) +
                 '<xs:attribute name="versaoSB" type="TVersaoSB" use="required"/>'
                 '<xs:attribute name="Id" type="TId" use="required"/>')
    else:
        attrs = fixo("versaoDadosEnt", versao)
    inf = grupo("infCFe", ide + emit + dest + entrega + det + total + pgto + infadic + docobs, atributos=attrs)
    assinatura = (f'<xs:any namespace="{DSIG}" processContents="skip" minOccurs="0"/>' if completo else "")
    return cabecalho() + grupo("CFe", inf + assinatura) + "\n" + rodape()


def cabecalho():
    return ('<?xml version="1.0" encoding="UTF-8"?>\n' + AVISO + '\n'
            '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="qualified">\n' + TIPOS +
            tipo("TDig4CFOP", "[1-7][0-9]{3}") +
            tipo("TCSTICMS00", "00|20|90|01|12|13|14|21|72|73|74") + tipo("TCSTICMS40", "30|40|41|50|60|61") +
            tipo("TCSOSN102", "102|300|400|500") + tipo("TCSTAliq", "01|02|05") + tipo("TCSTQtde", "03") +
            tipo("TCSTNT", "04|06|07|08|09") + tipo("TCSTSN", "49") +
            tipo("TCSTOutr", "5[0-6]|6[0-7]|7[0-5]|98|99"))


def rodape():
    return "</xs:schema>\n"


def canc(completo):
    F = lambda s: s if completo else ""
    ide = grupo("ide", F(el("cUF", "TDig2") + el("cNF", "TDig6") + el("mod", "TDig2") + el("nserieSAT", "TDig9") +
                         el("nCFe", "TDig6") + el("dEmi", "TData") + el("hEmi", "THora", "0") + el("cDV", "TDig1")) +
                el("CNPJ", "TCNPJ") + el("signAC", "TStr1_344") + F(el("assinaturaQRCODE", "TQRCodeCanc")) +
                el("numeroCaixa", "TDig3"))
    ender = grupo("enderEmit", el("xLgr", "TStr2_60") + el("nro", "TStr1_60") + el("xCpl", "TStr1_60", "0") +
                  el("xBairro", "TStr2_60") + el("xMun", "TStr2_60") + el("CEP", "TDig8"))
    emit = grupo("emit", F(el("CNPJ", "TCNPJ") + el("xNome", "TStr1_60") + el("xFant", "TStr1_60", "0") + ender +
                           el("IE", "TIE") + el("IM", "TStr1_15", "0")))
    dest = grupo("dest", escolha(el("CNPJ", "TCNPJ"), el("CPF", "TCPF"), occ="0"))
    total = grupo("total", F(el("vCFe", "TDec2")))
    obs = grupo("obsFisco", el("xTexto", "TStr1_60"), occ="0", maxo="10",
                atributos='<xs:attribute name="xCampo" type="TStr1_20" use="required"/>')
    infadic = grupo("infAdic", F(obs), occ="0")
    attrs = '<xs:attribute name="chCanc" use="required"><xs:simpleType><xs:restriction base="xs:string">' \
            '<xs:pattern value="CFe[0-9]{44}"/></xs:restriction></xs:simpleType></xs:attribute>'
    if completo:
        attrs += ('<xs:attribute name="versao" type="xs:string" use="required"/>'
                  '<xs:attribute name="Id" type="TId" use="required"/>')
    inicio = F(el("dEmi", "TData", "0") + el("hEmi", "THora", "0"))
    inf = grupo("infCFe", inicio + ide + emit + dest + total + infadic, atributos=attrs)
    assinatura = (f'<xs:any namespace="{DSIG}" processContents="skip" minOccurs="0"/>' if completo else "")
    return cabecalho() + grupo("CFeCanc", inf + assinatura) + "\n" + rodape()


# ---- negative fixtures: a valid request and one broken copy per rule --------------------------

SIGNAC = "A" * 344


def pedido(versao="0.08", ide=None, emit=None, dest="<dest></dest>", det=None, total=None, pgto=None, extra=""):
    ide = ide if ide is not None else f"<CNPJ>16716114000172</CNPJ><signAC>{SIGNAC}</signAC><numeroCaixa>001</numeroCaixa>"
    emit = emit if emit is not None else "<CNPJ>11222333000181</CNPJ><IE>111111111111</IE><indRatISSQN>N</indRatISSQN>"
    prod = ("<cProd>001</cProd><xProd>ARROZ</xProd><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
            "<vUnCom>10.00</vUnCom><indRegra>A</indRegra>")
    imposto = ("<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
               "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>")
    det = det if det is not None else f'<det nItem="1"><prod>{prod}</prod><imposto>{imposto}</imposto></det>'
    total = total if total is not None else "<total><vCFeLei12741>0.00</vCFeLei12741></total>"
    pgto = pgto if pgto is not None else "<pgto><MP><cMP>01</cMP><vMP>10.00</vMP></MP></pgto>"
    return (f'<?xml version="1.0" encoding="UTF-8"?><CFe><infCFe versaoDadosEnt="{versao}"><ide>{ide}</ide>'
            f'<emit>{emit}</emit>{dest}{det}{total}{pgto}{extra}</infCFe></CFe>\n')


def negativos():
    base = pedido()
    prod = base[base.index("<prod>"):base.index("</prod>") + 7]
    r = {
        "sem_signAC": pedido(ide="<CNPJ>16716114000172</CNPJ><numeroCaixa>001</numeroCaixa>"),
        "signAC_vazio": pedido(ide="<CNPJ>16716114000172</CNPJ><signAC/><numeroCaixa>001</numeroCaixa>"),
        "numeroCaixa_1_digito": base.replace("<numeroCaixa>001</numeroCaixa>", "<numeroCaixa>1</numeroCaixa>"),
        "cnpj_sh_curto": base.replace("<CNPJ>16716114000172</CNPJ>", "<CNPJ>1671611400017</CNPJ>"),
        "ide_com_nCFe_no_pedido": base.replace("<numeroCaixa>", "<nCFe>000001</nCFe><numeroCaixa>"),
        "ie_com_letras": base.replace("<IE>111111111111</IE>", "<IE>ISENTO</IE>"),
        "indRatISSQN_invalido": base.replace("<indRatISSQN>N</indRatISSQN>", "<indRatISSQN>X</indRatISSQN>"),
        "emit_fora_de_ordem": base.replace("<IE>111111111111</IE><indRatISSQN>N</indRatISSQN>",
                                           "<indRatISSQN>N</indRatISSQN><IE>111111111111</IE>"),
        "sem_dest": base.replace("<dest></dest>", ""),
        "sem_det": base.replace(base[base.index("<det "):base.index("</det>") + 6], ""),
        "nItem_zero": base.replace('nItem="1"', 'nItem="0"'),
        "vProd_no_pedido": base.replace("<indRegra>", "<vProd>10.00</vProd><indRegra>"),
        "qCom_tres_casas": base.replace("<qCom>1.0000</qCom>", "<qCom>1.000</qCom>"),
        "vUnCom_uma_casa": base.replace("<vUnCom>10.00</vUnCom>", "<vUnCom>10.0</vUnCom>"),
        "indRegra_invalido": base.replace("<indRegra>A</indRegra>", "<indRegra>R</indRegra>"),
        "cfop_tres_digitos": base.replace("<CFOP>5102</CFOP>", "<CFOP>510</CFOP>"),
        "uCom_longo": base.replace("<uCom>UN</uCom>", "<uCom>UNIDADE</uCom>"),
        "csosn_101_em_sn102": base.replace("<CSOSN>102</CSOSN>", "<CSOSN>101</CSOSN>"),
        "pis_sn_cst_01": base.replace("<PISSN><CST>49</CST></PISSN>", "<PISSN><CST>01</CST></PISSN>"),
        "sem_cofins": base.replace("<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>", ""),
        "vICMS_no_pedido": base.replace("<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102>",
                                        "<ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>1.00</pICMS>"
                                        "<vICMS>0.10</vICMS></ICMSSN900>"),
        "sem_vCFeLei12741": pedido(total="<total></total>"),
        "vCFe_no_pedido": pedido(total="<total><vCFe>10.00</vCFe><vCFeLei12741>0.00</vCFeLei12741></total>"),
        "descacr_vazio": pedido(total="<total><DescAcrEntr></DescAcrEntr><vCFeLei12741>0.00</vCFeLei12741></total>"),
        "sem_mp": pedido(pgto="<pgto></pgto>"),
        "onze_mp": pedido(pgto="<pgto>" + "<MP><cMP>01</cMP><vMP>1.00</vMP></MP>" * 11 + "</pgto>"),
        "cMP_desconhecido": base.replace("<cMP>01</cMP>", "<cMP>07</cMP>"),
        "vTroco_no_pedido": pedido(pgto="<pgto><MP><cMP>01</cMP><vMP>10.00</vMP></MP><vTroco>0.00</vTroco></pgto>"),
        "cAut_em_0_08": base.replace("<vMP>10.00</vMP>", "<vMP>10.00</vMP><cAut>123</cAut>"),
        "cest_em_0_07": pedido(versao="0.07").replace("<CFOP>", "<CEST>1234567</CEST><CFOP>"),
        "sem_cEAN_em_0_10": pedido(versao="0.10"),
        "versao_desconhecida_no_esquema": base.replace('versaoDadosEnt="0.08"', 'versaoDadosEnt="0.11"'),
        "uf_entrega_invalida": base.replace("<dest></dest>", "<dest></dest><entrega><xLgr>RUA A</xLgr><nro>001</nro>"
                                            "<xBairro>CENTRO</xBairro><xMun>SAO PAULO</xMun><UF>XX</UF></entrega>"),
        "texto_com_espaco_nas_pontas": base.replace("<xProd>ARROZ</xProd>", "<xProd> ARROZ</xProd>"),
        "obsFisco_no_pedido": pedido(extra='<obsFisco xCampo="a"><xTexto>b</xTexto></obsFisco>'),
    }
    return base, r


def main():
    pasta = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for v in VERSOES:
        open(os.path.join(pasta, f"cfe_pedido_v{v}.xsd"), "w").write(cfe(v, False))
        open(os.path.join(pasta, f"cfe_v{v}.xsd"), "w").write(cfe(v, True))
    open(os.path.join(pasta, "cfecanc_pedido.xsd"), "w").write(canc(False))
    open(os.path.join(pasta, "cfecanc.xsd"), "w").write(canc(True))
    neg = os.path.join(pasta, "negativos")
    os.makedirs(neg, exist_ok=True)
    base, r = negativos()
    open(os.path.join(pasta, "pedido_valido_v0.08.xml"), "w").write(base)
    for nome, texto_xml in r.items():
        open(os.path.join(neg, nome + ".xml"), "w").write(texto_xml)


if __name__ == "__main__":
    main()
